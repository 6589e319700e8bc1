#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Common/BulkPayload.h"
#include "Common/Elements.h"
#include "Common/InOrder.h"
#include "wsrm/Ack.h"

/// A clearing house's approval or settlement of a batch, which may list the items that were settled.
class BulkAcceptPayload : public BulkPayload {
 public:
  static constexpr std::string_view NAMESPACES[] = {"urn:swift:xs:BlkAcc"};

  /// Throws std::runtime_error when the batch reference or the status is missing.
  explicit BulkAcceptPayload(const xercesc::DOMDocument* document);

  /// A request for anything but an item must carry the field "CORRESPCODE", or std::invalid_argument is thrown.
  RoutingAggregationCode& getAggregationCode(const RoutingAggregationCode& request) override;
  /// "XSLTPARAMSTTLDAMT", the item's settled amount as an XPath string, if a debit batch's answer gives one.
  Qirvo::NameValueCollection getAddParams(const std::string& reference) override;
  std::string getOverrideFeedback() override;

  using BulkPayload::isNack;
  bool isAck() override;
  /// The namespace is that of the answered batch.
  bool isAck(const std::string& namespaceUri) override;
  bool isNack() override { return false; }
  bool isBatchReply() override { return isAck() || (m_MarkACHApproved && isApproved()); }
  bool updateRelatedMessages() override { return isRefusal(outgoingBatchType()) && isApproved(); }
  /// Whether the answered batch refuses debit instruments.
  bool isRefusalBatch() { return kindOf(originalBatchType()) == Kind::INSTRUMENT_REFUSAL; }

 private:
  bool isApproved() const { return m_Status == "APPROVED"; }
  bool isSettled() const { return m_Status == "SETTLED"; }

  ResponsePtr buildSequenceResponse() override;
  void answerForItem(const std::string& reference);
  void answerForBatch(const std::string& code);

  const Elements::List& settlements();
  const xercesc::DOMElement* findSettlement(const std::string& reference);

  std::string m_Status;
  std::optional<Elements::List> m_Settlements;
  /// Filled only as far as searches have needed, so that a broken item does not fail the items before it.
  std::unordered_map<std::string, const xercesc::DOMElement*> m_SettlementsByReference;
  std::size_t m_IndexedSettlements = 0;
  InOrder<std::map<std::string, wsrm::Ack>> m_Acks;
};
