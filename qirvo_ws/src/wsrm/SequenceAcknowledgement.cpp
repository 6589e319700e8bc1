/*
 * Answers whether an item was accepted, by id from the ack map or by number from the ranges. The
 * two lookups are independent: an ack added by id does not affect the numbers, nor a range the
 * ids.
 */
#include "wsrm/SequenceAcknowledgement.h"

#include <utility>

#include "WSXml.h"

namespace wsrm {

SequenceAcknowledgement::SequenceAcknowledgement(std::string id)
    : SequenceResponse(ACKNOWLEDGEMENT, std::move(id), "SequenceAcknowledgement", "wsrm",
                       WSXml::RELIABLE_MESSAGING_NAMESPACE) {}

SequenceAcknowledgement* SequenceAcknowledgement::Deserialize(const xercesc::DOMNode* /*node*/,
                                                              const std::string& /*defaultId*/) {
  return new SequenceAcknowledgement;
}

bool SequenceAcknowledgement::IsAck(const std::string& itemId) const { return getAcks().contains(itemId); }

bool SequenceAcknowledgement::IsAck(unsigned long itemNumber) const {
  for (const AcknowledgementRange& range : getAcknowledgementRanges()) {
    // Relies on ascending ranges: a number below this lower bound cannot be in a later range. With
    // 0 to 1 and 5 to 7, the number 3 passes the first range and stops at the second.
    if (itemNumber < range.getLower()) return false;
    if (itemNumber <= range.getUpper()) return true;
  }
  return false;
}

}  // namespace wsrm
