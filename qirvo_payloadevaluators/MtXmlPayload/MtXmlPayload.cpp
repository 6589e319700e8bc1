#include "MtXmlPayload/MtXmlPayload.h"

#include "Common/PayloadPlugin.h"
#include "Routing/Currency.h"

namespace {

constexpr char DELIVERY_NOTIFICATION[] = "012";
constexpr char ABORT_NOTIFICATION[] = "019";

constexpr char MESSAGE_TYPE[] = "//sg:ApplicationHeader/@MessageType";
constexpr char IO_IDENTIFIER[] = "//sg:ApplicationHeader//@IOIdentifier";
constexpr char ACCEPTANCE[] = "//sg:AckNack/sg:AckNackMessageText/sg:tag451/@tagValue";
constexpr char REJECTION_REASON[] = "//sg:AckNack/sg:AckNackMessageText/sg:tag405/@tagValue";
constexpr char ACK_BASIC_HEADER[] = "//sg:AckNack/sg:AckNackBasicHeader/@AckNackBasicHeaderText";
constexpr char ABORT_REASON[] = "//smt:MessageText/smt:tag432/@tagValue";
constexpr char INPUT_REFERENCE[] = "//smt:MessageText/smt:tag106/@tagValue";

/// What both the network and the interface report for success.
constexpr char SUCCESS[] = "0";
/// An input reference starts with its date, which stored messages do not have.
constexpr std::size_t DATE_LENGTH = 6;
/// A BIC without terminal and branch.
constexpr std::size_t BIC_LENGTH = 8;

}  // namespace

using SwiftXmlPlugin = PayloadPlugin<MtXmlPayload>;

Plugin* getPluginInfo() { return new SwiftXmlPlugin{"SwiftXml"}; }

MtXmlPayload::MtXmlPayload(const xercesc::DOMDocument* document)
    : PayloadEvaluator(document, MTXML),
      m_MessageType(selectText(MESSAGE_TYPE)),
      m_IOIdentifier(selectText(IO_IDENTIFIER)) {}

MtXmlPayload::Verdict MtXmlPayload::verdict() {
  if (m_MessageType == DELIVERY_NOTIFICATION) return Verdict::ACCEPTED;
  if (m_MessageType == ABORT_NOTIFICATION) return Verdict::REJECTED;
  if (isFromNetwork()) return Verdict::NONE;
  const std::string acceptance = getCustomXPath(ACCEPTANCE);
  if (acceptance.empty()) return Verdict::NONE;
  return acceptance == SUCCESS ? Verdict::ACCEPTED : Verdict::REJECTED;
}

bool MtXmlPayload::isNotification() const {
  return m_MessageType == DELIVERY_NOTIFICATION || m_MessageType == ABORT_NOTIFICATION;
}

std::string MtXmlPayload::originalBatchId() {
  const bool isRefusal = m_MessageType == "RPN" || m_MessageType == "RCQ" || m_MessageType == "RBE";
  return isRefusal ? getField("OrigBatchID") : std::string{};
}

std::string MtXmlPayload::getOverrideFeedback() {
  if (m_MessageType == DELIVERY_NOTIFICATION) return FEEDBACKQVO_ACK;
  if (m_MessageType == ABORT_NOTIFICATION) return getCustomXPath(ABORT_REASON);
  return isFromNetwork() ? FEEDBACKQVO_MSG : "";
}

RoutingAggregationCode MtXmlPayload::getBusinessAggregationCode() {
  RoutingAggregationCode code = PayloadEvaluator::getBusinessAggregationCode();
  if (const std::string batchId = originalBatchId(); !batchId.empty()) {
    code.addAggregationCondition(AGGREGATIONTOKEN_BATCHID, batchId);
    const bool isZero = Currency{getField("Amount")}.isZero();
    code.addAggregationField(isZero ? AGGREGATIONTOKEN_TFDCODE : AGGREGATIONTOKEN_SWIFTCODE, FEEDBACKQVO_REFUSE);
  }
  return code;
}

RoutingAggregationCode& MtXmlPayload::getAggregationCode(const RoutingAggregationCode& request) {
  if (isNotification()) {
    answerForNotification(request);
  } else if (request.getCorrelToken() == AGGREGATIONTOKEN_MQID) {
    answerForSentMessage(request);
  }
  return m_AggregationCode;
}

void MtXmlPayload::answerForNotification(const RoutingAggregationCode& request) {
  addField(AGGREGATIONTOKEN_TFDCODE, getOverrideFeedback());
  if (m_TFDACKMethod == CorrelationOptions::TFD_MQID) {
    correlateBy(AGGREGATIONTOKEN_MQID, request.getCorrelId());
  } else if (m_TFDACKMethod == CorrelationOptions::TFD_CORRELID) {
    correlateBy(AGGREGATIONTOKEN_QVOID, request.getCorrelId());
  } else if (const std::string reference = getCustomXPath(INPUT_REFERENCE); reference.size() > DATE_LENGTH) {
    correlateBy(AGGREGATIONTOKEN_MIR, reference.substr(DATE_LENGTH));
    addUnsetCondition(AGGREGATIONTOKEN_TFDCODE);
  }
}

void MtXmlPayload::answerForSentMessage(const RoutingAggregationCode& request) {
  const bool expectsNetworkReply = isToNetwork() || m_SwiftACKMethod == CorrelationOptions::SWIFT_CORRELID;
  const std::string acceptance = expectsNetworkReply ? getCustomXPath(ACCEPTANCE) : std::string{};
  correlateBy(AGGREGATIONTOKEN_MQID, request.getCorrelId());
  if (acceptance.empty()) {
    answerForInterface(request);
  } else {
    answerForNetwork(acceptance);
  }
}

void MtXmlPayload::answerForNetwork(const std::string& acceptance) {
  if (m_SwiftACKMethod == CorrelationOptions::SWIFT_TRN) {
    correlateBy(AGGREGATIONTOKEN_TRN, getField("Reference"));
    addUnsetCondition(AGGREGATIONTOKEN_SWIFTCODE);
    addCondition(AGGREGATIONTOKEN_ISSUER, getField("Sender").substr(0, BIC_LENGTH));
  } else if (m_SwiftACKMethod == CorrelationOptions::SWIFT_CORRELID) {
    m_AggregationCode.setCorrelToken(AGGREGATIONTOKEN_CORRELID);
  }
  addField(AGGREGATIONTOKEN_SWIFTCODE, acceptance == SUCCESS ? acceptance : getCustomXPath(REJECTION_REASON));
  addField(AGGREGATIONTOKEN_MIR, getCustomXPath(ACK_BASIC_HEADER));
}

void MtXmlPayload::answerForInterface(const RoutingAggregationCode& request) {
  const std::string code = request.getAggregationField(AGGREGATIONTOKEN_MQCODE);
  if (code == SUCCESS) return;
  if (m_SAAACKMethod == CorrelationOptions::SAA_TRN) {
    addField(AGGREGATIONTOKEN_MQID, request.getCorrelId());
    correlateBy(AGGREGATIONTOKEN_TRN, getField("Reference"));
  } else if (m_SAAACKMethod == CorrelationOptions::SAA_CORRELID) {
    addField(AGGREGATIONTOKEN_MQID, request.getCorrelId());
    m_AggregationCode.setCorrelToken(AGGREGATIONTOKEN_CORRELID);
  }
  addField(AGGREGATIONTOKEN_SAACODE, code);
}
