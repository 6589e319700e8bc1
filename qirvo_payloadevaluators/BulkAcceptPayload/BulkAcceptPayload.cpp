/*
 * Answers questions about a clearing house's acceptance of a batch, from the group id, issuer and
 * status that the constructor reads. Status and kind of the original batch together decide whether
 * it acknowledges and with which feedback. Item answers search the sequence response, while
 * settled amounts come from an index of SttlmDtls elements that grows as references are asked for.
 * Each aggregation answer is written into the same m_AggregationCode, so a caller must read one
 * before asking for the next.
 */
#include "BulkAcceptPayload/BulkAcceptPayload.h"

#include "Common/PayloadPlugin.h"
#include "StringUtil.h"
#include "Trace.h"
#include "wsrm/SequenceAcknowledgement.h"

using namespace Qirvo;
using xercesc::DOMElement;

namespace {

// A stylesheet parameter is an XPath expression, and an XPath literal has no escape for its own quote.
std::string xpathString(const std::string& text) {
  const std::string literal = StringUtil::Pad(StringUtil::Replace(text, "'", R"(', "'", ')"), "'", "'");
  // The concat function needs at least two arguments, so text without a quote stays a plain
  // literal: 12.50 gives '12.50', while O'Neil gives concat('O', "'", 'Neil').
  return text.find('\'') == std::string::npos ? literal : "concat(" + literal + ")";
}

NameValueCollection parametersOf(const DOMElement& settlement, const std::string& reference) {
  const DOMElement* element = Elements::first(settlement, "SttldAmt");
  if (!element) {
    QIRVO_DEBUG("Item [" << reference << "] doesn't have SttldAmt.");
    return {};
  }
  // An absent SttldAmt gives no parameters, but one that is present without text throws.
  const std::string amount = Elements::requiredText(*element, "BlkAcc/SttlmDtls/SttldAmt");
  QIRVO_DEBUG("Item [" << reference << "] has SttldAmt [" << amount << "]");
  return {{"XSLTPARAMSTTLDAMT", xpathString(amount)}};
}

}  // namespace

using AchBlkAccPlugin = PayloadPlugin<BulkAcceptPayload>;

Plugin* getPluginInfo() { return new AchBlkAccPlugin{"AchBlkAcc"}; }

BulkAcceptPayload::BulkAcceptPayload(const xercesc::DOMDocument* document)
    : BulkPayload(document, BULKACCEPT, "BlkAcc") {
  readReferences(requiredSection("AddtlRefs"));
  m_Status = requiredValue(requiredSection("GrpHdr"), "Stts");
  QIRVO_DEBUG("Initialized BulkAcceptPayload evaluator with groupd id: " << m_GroupId << " issuer: " << m_Issuer
                                                                         << " status: " << m_Status);
}

bool BulkAcceptPayload::isAck() {
  if (!isSettled() && !isApproved()) return false;
  // APPROVED counts for instruments and for refusals, but not for direct debits; SETTLED counts
  // for a batch of any kind.
  return isRefusal(originalBatchType()) || isID() || isSettled();
}

bool BulkAcceptPayload::isAck(const std::string& namespaceUri) {
  // A batch found in neither direction has no type to compare, so only an empty namespace can
  // match it.
  return isAck() && (namespaceUri.empty() || namespaceUri == originalBatchType());
}

std::string BulkAcceptPayload::getOverrideFeedback() {
  if (isApproved()) return isID() || isRefusalBatch() || m_MarkACHApproved ? FEEDBACKQVO_APPROVED : FEEDBACKQVO_ACK;
  // A status other than the two known ones is passed on unchanged as the feedback.
  return isSettled() ? FEEDBACKQVO_ACK : m_Status;
}

PayloadEvaluator::ResponsePtr BulkAcceptPayload::buildSequenceResponse() {
  const bool isOutgoing = outgoingBatchType().has_value();
  // Only an outgoing instrument batch that lists settlements is acknowledged item by item.
  if (!isID() || !isOutgoing || settlements().empty()) return acknowledgeAsAWhole(m_GroupId);

  QIRVO_DEBUG("Some items in batch [" << m_GroupId << "] issued by [" << m_Issuer
                                      << "] were settled. Iterating through individual settlements ...");
  auto response = std::make_unique<wsrm::SequenceAcknowledgement>(m_GroupId);
  for (const DOMElement* settlement : settlements()) {
    const DOMElement& item = Elements::required(*settlement, "IteRef", "of [BlkAcc/SttlmDtls] element");
    response->AddChild(Elements::requiredText(item, "BlkAcc/SttlmDtls/IteRef"), wsrm::Ack{});
  }
  QIRVO_DEBUG("Returning response...");
  return response;
}

RoutingAggregationCode& BulkAcceptPayload::getAggregationCode(const RoutingAggregationCode& request) {
  startAnswerTo(request);
  if (request.getCorrelToken() == AGGREGATIONTOKEN_TRN) {
    answerForItem(request.getCorrelId());
  } else {
    answerForBatch(request.getAggregationField(AGGREGATIONTOKEN_TFDCODE));
  }
  addUnsetCondition(AGGREGATIONTOKEN_TFDCODE);
  return m_AggregationCode;
}

void BulkAcceptPayload::answerForItem(const std::string& reference) {
  // The acknowledgement's own test is a search of its acks, which the router asks for one after the other.
  const auto& acks = static_cast<const wsrm::SequenceAcknowledgement&>(*getSequenceResponse()).getAcks();
  // m_Acks keeps an iterator into this map between calls, which relies on the response being built
  // once and then kept.
  if (m_Acks.find(acks, reference) != acks.end()) {
    addField(AGGREGATIONTOKEN_TFDCODE, FEEDBACKQVO_ACK);
  } else {
    addField(AGGREGATIONTOKEN_TFDCODE, FEEDBACKQVO_LOSTRFD);
    addCondition(AGGREGATIONTOKEN_BATCHID, m_GroupId);
  }
}

void BulkAcceptPayload::answerForBatch(const std::string& code) {
  // SETTLED always makes the code final and APPROVED never does. Another status does so only if
  // m_MarkACHApproved is set and the batch holds neither instruments nor refusals of them.
  const bool isFinal = isSettled() || (!isID() && !isRefusalBatch() && m_MarkACHApproved && !isApproved());
  addField(isFinal ? AGGREGATIONTOKEN_TFDCODE : AGGREGATIONTOKEN_SAACODE, code);
  addIssuerCondition();
}

NameValueCollection BulkAcceptPayload::getAddParams(const std::string& reference) {
  if (!isID() && !isDD()) return {};
  QIRVO_DEBUG("Tring to find batch item with ref [" << reference << "] in BlkAcc");
  if (settlements().empty()) QIRVO_TRACE("Missing required [SttlmDtls] element in [BlkAcc] document");
  const DOMElement* settlement = findSettlement(reference);
  return settlement ? parametersOf(*settlement, reference) : NameValueCollection{};
}

const Elements::List& BulkAcceptPayload::settlements() {
  if (!m_Settlements) {
    m_Settlements = Elements::all(documentElement(), "SttlmDtls");
    m_SettlementsByReference.reserve(m_Settlements->size());
  }
  return *m_Settlements;
}

const DOMElement* BulkAcceptPayload::findSettlement(const std::string& reference) {
  if (const auto known = m_SettlementsByReference.find(reference); known != m_SettlementsByReference.end()) {
    return known->second;
  }
  // Resumes where the last search stopped: with items A, B and C, asking for B indexes A and B,
  // and asking for C later reads only the third.
  while (m_IndexedSettlements < settlements().size()) {
    const DOMElement* settlement = settlements()[m_IndexedSettlements];
    const DOMElement& item = Elements::required(*settlement, "IteRef", "in [BlkAcc/SttlmDtls] document");
    const std::string itemReference = Elements::requiredText(item, "BlkAcc/SttlmDtls/IteRef[0]");
    // Where a reference occurs twice, the first settlement in the document wins.
    m_SettlementsByReference.try_emplace(itemReference, settlement);
    // Counted only after the item was read, so an item without a reference throws again on each
    // search that reaches it.
    ++m_IndexedSettlements;
    if (itemReference == reference) return settlement;
  }
  return nullptr;
}
