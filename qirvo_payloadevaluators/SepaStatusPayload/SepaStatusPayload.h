#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/PayloadEvaluator.h"

/// A payment status report (pacs.002) about an earlier batch. With the group status "PART" its transactions, which must
/// all have one status, decide whether it is positive or negative; otherwise the group status does.
///
/// Whatever needs the transactions throws std::runtime_error when one is incomplete, and std::logic_error when their
/// statuses differ or contradict the group's.
class SepaStatusPayload : public PayloadEvaluator {
 public:
  static constexpr std::string_view NAMESPACES[] = {"urn:iso:std:iso:20022:tech:xsd:pacs.002.001.03"};

  explicit SepaStatusPayload(const xercesc::DOMDocument* document);

  std::string getMessageType() override { return m_MessageType; }
  std::string getIssuer() override { return getField("Receiver"); }
  RoutingAggregationCode& getAggregationCode(const RoutingAggregationCode& request) override;
  std::string getOverrideFeedback() override;
  std::string getOverrideFeedbackId() override;
  FeedbackProvider getOverrideFeedbackProvider() override { return isBatchReply() ? FEEDBACK_TFD : FEEDBACK_MQ_TRN; }

  using PayloadEvaluator::isAck;
  using PayloadEvaluator::isNack;
  bool isReply() override { return true; }
  bool isAck() override;
  bool isNack() override;
  bool isBatchReply() override;

 private:
  /// Read in the one walk over the report. What is missing stays empty, and fails only the questions that need it.
  struct Transaction {
    std::string id;
    std::string status;
    std::string reason;
  };

  ResponsePtr buildSequenceResponse() override;
  static void addTransaction(const Transaction& transaction, const std::string& status,
                             wsrm::SequenceResponse& response);
  bool hasStatus(std::optional<bool>& state, std::string_view status);
  void takeStatusOfTransactions(std::string_view status);

  void answerForTransaction(const RoutingAggregationCode& request);
  void addFeedbackOfRejection(const std::string& transactionId);
  void addFeedbackOfSettlement(const std::string& transactionId);
  void answerForBatch(const RoutingAggregationCode& request);

  std::vector<Transaction> m_Transactions;
  std::string m_MessageType;
  std::string m_GroupStatus;
  std::string m_FirstReason;
  std::optional<bool> m_AckState;
  std::optional<bool> m_NackState;
};
