#pragma once

#include <string>
#include <utility>

#include "WSSerializable.h"

namespace wsu {

/// Names a sequence. Written as wsu:Identifier with the name as its text.
class QIRVO_WS_API Identifier : public WSSerializable {
 public:
  explicit Identifier(std::string identifier = {});

  const std::string& getIdentifier() const { return m_Identifier; }
  void setIdentifier(std::string identifier) { m_Identifier = std::move(identifier); }

 protected:
  using WSSerializable::internalSerialize;
  xercesc::DOMNode* internalSerialize(xercesc::DOMNode* element) const override;

 private:
  std::string m_Identifier;
};

}  // namespace wsu
