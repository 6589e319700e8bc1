#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "Common/BulkPayload.h"
#include "Common/InOrder.h"
#include "wsrm/SequenceFault.h"

/// A clearing house's rejection of a whole batch or of some of its items, each with an error code.
class BulkRejectPayload : public BulkPayload {
 public:
  static constexpr std::string_view NAMESPACES[] = {"urn:swift:xs:BlkRjct"};

  /// Throws std::runtime_error when the batch reference or the rejection's own id is missing.
  explicit BulkRejectPayload(const xercesc::DOMDocument* document);

  /// An item that is not rejected itself is to be reactivated.
  RoutingAggregationCode& getAggregationCode(const RoutingAggregationCode& request) override;

  using BulkPayload::isAck;
  bool isAck() override { return false; }
  /// True for any outgoing batch, and for an incoming batch of debits.
  bool isNack() override { return outgoingBatchType() || isID() || isDD(); }
  /// The namespace is that of the answered batch.
  bool isNack(const std::string& namespaceUri) override;
  bool isBatchReply() override { return isNack(); }
  bool isOriginalIncomingMessage() override;
  bool checkReactivation() override { return !isID() && !isRefusal(originalBatchType()); }

 private:
  ResponsePtr buildSequenceResponse() override;
  void addRejectedItem(std::size_t index, const std::string& reference, const std::string& errorCode,
                       wsrm::SequenceFault& response);
  std::string referenceOfRefusedItem(const std::string& reference) const;

  const wsrm::SequenceFault& fault();
  void answerForItem(const std::string& reference);

  InOrder<std::map<std::string, wsrm::Nack>> m_Nacks;
};
