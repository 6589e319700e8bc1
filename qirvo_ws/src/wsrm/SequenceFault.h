#pragma once

#include <string>
#include <utility>

#include "wsrm/SequenceResponse.h"

namespace wsrm {

/// Says that a whole sequence, or some of its items, were rejected, and why.
/// Written with its identifier, error code, reason and nacks.
class QIRVO_WS_API SequenceFault : public SequenceResponse {
 public:
  /// The error code of a fault that rejects only the items it has nacks for.
  static inline const std::string NOSEQFAULT = "__NOSEQFAULT";

  explicit SequenceFault(std::string id = {}, std::string errorCode = NOSEQFAULT);

  /// One fault with the nacks of every SequenceFault element at or below the node; null when there is none.
  /// The reason is not read. The caller owns the result.
  static SequenceFault* Deserialize(const xercesc::DOMNode* node, const std::string& defaultId);

  const std::string& getErrorCode() const { return m_ErrorCode; }
  void setErrorCode(std::string errorCode) { m_ErrorCode = std::move(errorCode); }
  const std::string& getErrorReason() const { return m_ErrorReason; }
  void setErrorReason(std::string reason) { m_ErrorReason = std::move(reason); }

  using SequenceResponse::IsAck;
  bool IsAck(unsigned long /*itemNumber*/) const override { return false; }
  /// True when the whole sequence is rejected or the item has a nack.
  bool IsNack(const std::string& itemId) const override;

 protected:
  using SequenceResponse::internalSerialize;
  xercesc::DOMNode* internalSerialize(xercesc::DOMNode* element) const override;

 private:
  void appendField(xercesc::DOMNode& element, const std::string& name, const std::string& text) const;

  std::string m_ErrorCode;
  std::string m_ErrorReason;
};

}  // namespace wsrm
