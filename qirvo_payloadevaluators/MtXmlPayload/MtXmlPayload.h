#pragma once

#include <string>
#include <string_view>

#include "Common/PayloadEvaluator.h"

/// A SWIFT MT message in XML form: a business message, the network's ACK or NAK of one that was sent, a delivery (012)
/// or abort (019) notification, or a reply of the SWIFT interface.
class MtXmlPayload : public PayloadEvaluator {
 public:
  static constexpr std::string_view NAMESPACES[] = {"urn:xmlns:SWIFTMTs"};

  /// Throws std::runtime_error when the document does not declare the prefix "sg".
  explicit MtXmlPayload(const xercesc::DOMDocument* document);

  std::string getMessageType() override { return m_MessageType; }
  /// Throws std::runtime_error for a refusal whose amount cannot be read.
  RoutingAggregationCode getBusinessAggregationCode() override;
  /// Fields and conditions accumulate from call to call.
  /// Throws std::invalid_argument when a reply of the interface is asked about without the field "MQFEED".
  RoutingAggregationCode& getAggregationCode(const RoutingAggregationCode& request) override;
  std::string getOverrideFeedback() override;

  using PayloadEvaluator::isAck;
  using PayloadEvaluator::isNack;
  bool isReply() override { return verdict() != Verdict::NONE; }
  bool isAck() override { return verdict() == Verdict::ACCEPTED; }
  bool isNack() override { return verdict() == Verdict::REJECTED; }
  bool isBatchReply() override { return false; }
  bool delayReply() override { return isNotification(); }
  bool updateRelatedMessages() override { return isFromNetwork() && !originalBatchId().empty(); }

 private:
  enum class Verdict { NONE, ACCEPTED, REJECTED };

  Verdict verdict();
  bool isNotification() const;
  bool isFromNetwork() const { return m_IOIdentifier == "O"; }
  bool isToNetwork() const { return m_IOIdentifier == "I"; }
  /// Empty unless the message refuses a debit instrument.
  std::string originalBatchId();

  void answerForNotification(const RoutingAggregationCode& request);
  void answerForSentMessage(const RoutingAggregationCode& request);
  void answerForNetwork(const std::string& acceptance);
  void answerForInterface(const RoutingAggregationCode& request);

  std::string m_MessageType;
  std::string m_IOIdentifier;
};
