#pragma once

#include <string>

#include "wsrm/SequenceResponse.h"

namespace wsrm {

/// Says which items of a sequence were accepted. Only its identifier is written.
class QIRVO_WS_API SequenceAcknowledgement : public SequenceResponse {
 public:
  explicit SequenceAcknowledgement(std::string id = {});

  /// An empty acknowledgement without identifier, whatever the node holds. The caller owns it.
  static SequenceAcknowledgement* Deserialize(const xercesc::DOMNode* node, const std::string& defaultId);

  /// True when the item has an ack.
  bool IsAck(const std::string& itemId) const override;
  /// True when a range covers the number.
  bool IsAck(unsigned long itemNumber) const override;
  bool IsNack(const std::string& /*itemId*/) const override { return false; }
  bool HasAcks() const { return !getAcks().empty(); }
};

}  // namespace wsrm
