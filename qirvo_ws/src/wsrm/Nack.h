#pragma once

#include <string>

#include "WSSerializable.h"

namespace wsrm {

/// The rejection of one item. Written as wsrm:Nack with the error code as its text.
class QIRVO_WS_API Nack : public WSSerializable {
 public:
  explicit Nack(std::string errorCode = {});

  const std::string& getErrorCode() const { return m_ErrorCode; }

 protected:
  using WSSerializable::internalSerialize;
  xercesc::DOMNode* internalSerialize(xercesc::DOMNode* element) const override;

 private:
  std::string m_ErrorCode;
};

}  // namespace wsrm
