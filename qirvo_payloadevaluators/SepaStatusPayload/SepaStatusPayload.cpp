#include "SepaStatusPayload/SepaStatusPayload.h"

#include <stdexcept>

#include "Common/Elements.h"
#include "Common/PayloadPlugin.h"
#include "Dom.h"
#include "wsrm/SequenceAcknowledgement.h"
#include "wsrm/SequenceFault.h"

using namespace Qirvo;
using xercesc::DOMElement;

namespace {

constexpr char SETTLED[] = "ACSC";
constexpr char REJECTED[] = "RJCT";
constexpr char PARTLY_ACCEPTED[] = "PART";
constexpr char ACCEPTED[] = "ACCP";

bool isGroupStatus(const DOMElement& element, const DOMElement& root) {
  return Elements::isNamed(element, "GrpSts") &&
         xercesc::XMLString::equals(element.getNamespaceURI(), root.getNamespaceURI());
}

std::string valueIn(const DOMElement& parent, std::string_view name) {
  const DOMElement* element = Elements::first(parent, name);
  return element ? Dom::text(*element) : std::string{};
}

// A transaction has other Cd elements too, for its service level and its purpose among others.
std::string reasonOf(const DOMElement& transaction) {
  for (const DOMElement* information : Elements::children(transaction, "StsRsnInf")) {
    for (const DOMElement* reason : Elements::children(*information, "Rsn")) {
      if (std::string code = valueIn(*reason, "Cd"); !code.empty()) return code;
    }
  }
  return {};
}

const std::string& required(const std::string& value, std::string_view name,
                            std::string_view place = "in [FIToFIPmtStsRpt/TxInfAndSts] ") {
  if (value.empty()) Elements::reportMissing(name, place);
  return value;
}

}  // namespace

using SepaStsPlugin = PayloadPlugin<SepaStatusPayload>;

Plugin* getPluginInfo() { return new SepaStsPlugin{"SepaSts"}; }

SepaStatusPayload::SepaStatusPayload(const xercesc::DOMDocument* document) : PayloadEvaluator(document, SEPASTATUS) {
  const DOMElement& root = documentElement();
  if (const DOMElement* report = root.getLastElementChild()) m_MessageType = Dom::localName(*report);
  Elements::forEach(root, [&](const DOMElement& element) {
    if (Elements::isNamed(element, "TxInfAndSts")) {
      m_Transactions.push_back({valueIn(element, "OrgnlTxId"), valueIn(element, "TxSts"), reasonOf(element)});
      if (m_FirstReason.empty()) m_FirstReason = m_Transactions.back().reason;
    } else if (isGroupStatus(element, root)) {
      if (std::string status = Dom::text(element); !status.empty()) m_GroupStatus = std::move(status);
    }
  });
  m_Contradiction = contradiction();
}

std::string SepaStatusPayload::contradiction() const {
  std::string first;
  for (const Transaction& transaction : m_Transactions) {
    if (transaction.status.empty()) continue;
    if (first.empty()) first = transaction.status;
    if (transaction.status != first) {
      return "with " + first + " transactions, contains " + transaction.status + " transactions";
    }
  }
  const bool opposed =
      (m_GroupStatus == SETTLED && first == REJECTED) || (m_GroupStatus == REJECTED && first == SETTLED);
  return opposed ? "with group status " + m_GroupStatus + ", contains " + first + " transactions" : std::string{};
}

// Either answer would have the router settle payments that were rejected, or reject payments that were settled.
void SepaStatusPayload::refuseContradiction() {
  if (!m_Contradiction.empty()) {
    throw std::logic_error("Replied batch [" + getField("OrigBatchID") + " ] " + m_Contradiction);
  }
}

bool SepaStatusPayload::isAck() { return hasStatus(m_AckState, SETTLED); }

bool SepaStatusPayload::isNack() { return hasStatus(m_NackState, REJECTED); }

bool SepaStatusPayload::isBatchReply() { return m_GroupStatus == PARTLY_ACCEPTED || m_GroupStatus == ACCEPTED; }

bool SepaStatusPayload::hasStatus(std::optional<bool>& state, std::string_view status) {
  refuseContradiction();
  if (!state && isBatchReply()) getSequenceResponse();
  if (!state) state = m_GroupStatus == status;
  return *state;
}

void SepaStatusPayload::takeStatusOfTransactions(std::string_view status) {
  // A report that the router was told is negative must not turn positive, nor the reverse.
  if (m_AckState == true || m_NackState == true) return;
  m_AckState = status == SETTLED;
  m_NackState = status == REJECTED;
}

PayloadEvaluator::ResponsePtr SepaStatusPayload::buildSequenceResponse() {
  refuseContradiction();
  if (m_AckState == false && m_NackState == false) return nullptr;
  const std::string batchId = getField("OrigBatchID");
  if (m_GroupStatus == ACCEPTED) {
    takeStatusOfTransactions(ACCEPTED);
    return std::make_unique<wsrm::SequenceAcknowledgement>(batchId);
  }

  if (m_Transactions.empty()) Elements::reportMissing("TxInfAndSts", "in [FIToFIPmtStsRpt] document");
  const std::string& status = required(m_Transactions.front().status, "TxSts");
  ResponsePtr response;
  if (status == REJECTED) response = std::make_unique<wsrm::SequenceFault>(batchId);
  if (status == SETTLED) response = std::make_unique<wsrm::SequenceAcknowledgement>(batchId);
  if (response) {
    for (const Transaction& transaction : m_Transactions) addTransaction(transaction, status, *response);
  }
  takeStatusOfTransactions(status);
  return response;
}

void SepaStatusPayload::addTransaction(const Transaction& transaction, const std::string& status,
                                       wsrm::SequenceResponse& response) {
  required(transaction.status, "TxSts");
  const std::string& id = required(transaction.id, "OrgnlTxId");
  if (status == SETTLED) {
    response.AddChild(id, wsrm::Ack{});
  } else {
    response.AddChild(
        id, wsrm::Nack{required(transaction.reason, "Cd", "in [FIToFIPmtStsRpt/TxInfAndSts/StsRsnInf/Rsn] ")});
  }
}

std::string SepaStatusPayload::getOverrideFeedback() {
  refuseContradiction();
  if (isNack()) return m_FirstReason;
  if (isAck()) return FEEDBACKQVO_ACK;
  return m_GroupStatus == ACCEPTED ? FEEDBACKQVO_APPROVED : m_GroupStatus;
}

std::string SepaStatusPayload::getOverrideFeedbackId() {
  refuseContradiction();
  if ((isBatchReply() && isNack()) || m_GroupStatus == ACCEPTED) return getField("OrigBatchID");
  return isNack() || isAck() ? getField("OrigRef") : std::string{};
}

RoutingMessageEvaluator::FeedbackProvider SepaStatusPayload::getOverrideFeedbackProvider() {
  refuseContradiction();
  return isBatchReply() ? FEEDBACK_TFD : FEEDBACK_MQ_TRN;
}

RoutingAggregationCode& SepaStatusPayload::getAggregationCode(const RoutingAggregationCode& request) {
  refuseContradiction();
  startAnswerTo(request);
  if (request.getCorrelToken() == AGGREGATIONTOKEN_TRN) {
    answerForTransaction(request);
  } else if (request.getCorrelToken() == AGGREGATIONTOKEN_BATCHID) {
    answerForBatch(request);
  } else if (request.getCorrelToken() == AGGREGATIONTOKEN_MQID) {
    correlateBy(AGGREGATIONTOKEN_TRN, getField("OrigRef"));
    addField(AGGREGATIONTOKEN_TFDCODE, getOverrideFeedback());
  }
  return m_AggregationCode;
}

void SepaStatusPayload::answerForTransaction(const RoutingAggregationCode& request) {
  if (request.containsAggregationField(AGGREGATIONTOKEN_TFDCODE)) {
    addField(AGGREGATIONTOKEN_TFDCODE, request.getAggregationField(AGGREGATIONTOKEN_TFDCODE));
  } else if (isNack()) {
    addFeedbackOfRejection(request.getCorrelId());
  } else if (isAck()) {
    addFeedbackOfSettlement(request.getCorrelId());
  } else {
    addField(AGGREGATIONTOKEN_TFDCODE, getOverrideFeedback());
  }
  addCondition(AGGREGATIONTOKEN_BATCHID, getField("OrigBatchID"));
  addUnsetCondition(AGGREGATIONTOKEN_TFDCODE);
}

void SepaStatusPayload::addFeedbackOfRejection(const std::string& transactionId) {
  const auto* fault = dynamic_cast<const wsrm::SequenceFault*>(getSequenceResponse());
  if (!fault) throw std::logic_error("SepaStatusPayload is not a fault sequence");
  if (const auto nack = fault->getNacks().find(transactionId); nack != fault->getNacks().end()) {
    addField(AGGREGATIONTOKEN_TFDCODE, nack->second.getErrorCode());
  } else {
    addField(AGGREGATIONTOKEN_SAACODE, FEEDBACKQVO_APPROVED);
  }
}

void SepaStatusPayload::addFeedbackOfSettlement(const std::string& transactionId) {
  const auto* acknowledgement = dynamic_cast<const wsrm::SequenceAcknowledgement*>(getSequenceResponse());
  if (!acknowledgement) throw std::logic_error("SepaStsPaylod is not sequence acknowledgement");
  addField(AGGREGATIONTOKEN_TFDCODE, acknowledgement->IsAck(transactionId) ? FEEDBACKQVO_ACK : "");
}

void SepaStatusPayload::answerForBatch(const RoutingAggregationCode& request) {
  if (isAck()) {
    addField(AGGREGATIONTOKEN_TFDCODE, FEEDBACKQVO_ACK);
  } else if (request.containsAggregationField(AGGREGATIONTOKEN_SAACODE)) {
    addField(AGGREGATIONTOKEN_SAACODE, request.getAggregationField(AGGREGATIONTOKEN_SAACODE));
  } else {
    addField(AGGREGATIONTOKEN_SAACODE, getOverrideFeedback());
  }
  addCondition(AGGREGATIONTOKEN_ISSUER, getIssuer());
}
