#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Common/PayloadEvaluator.h"

/// A payment status report (pacs.002) about an earlier batch. With the group status "PART" its transactions, which must
/// all have one status, decide whether it is positive or negative; otherwise the group status does.
///
/// A report whose transactions differ in status, or settle what the group status rejects or the reverse, answers
/// nothing that depends on a status: each such question throws std::logic_error, whichever is asked first. Otherwise
/// whatever needs the transactions throws std::runtime_error when one is incomplete.
class SepaStatusPayload : public PayloadEvaluator {
 public:
  static constexpr std::string_view NAMESPACES[] = {"urn:iso:std:iso:20022:tech:xsd:pacs.002.001.03"};

  explicit SepaStatusPayload(const xercesc::DOMDocument* document);

  std::string getMessageType() override { return m_MessageType; }
  std::string getIssuer() override { return getField("Receiver"); }
  RoutingAggregationCode& getAggregationCode(const RoutingAggregationCode& request) override;
  std::string getOverrideFeedback() override;
  std::string getOverrideFeedbackId() override;
  FeedbackProvider getOverrideFeedbackProvider() override;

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

  /// How the transactions contradict each other or the group status, in words that follow the batch id; empty when
  /// they do not.
  std::string contradiction() const;
  void refuseContradiction();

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
  std::string m_Contradiction;
  std::optional<bool> m_AckState;
  std::optional<bool> m_NackState;
};
