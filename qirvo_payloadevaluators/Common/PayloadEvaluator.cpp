/*
 * Supplies the default answers of an evaluator and the helpers that fill m_AggregationCode.
 * getSequenceResponse is the single way to the response: it calls the virtual
 * buildSequenceResponse and keeps what that returns. Derived classes therefore change how a
 * response is built, but not when or how long it is kept.
 */
#include "Common/PayloadEvaluator.h"

#include <stdexcept>

#include "XmlUtil.h"
#include "wsrm/SequenceAcknowledgement.h"

std::string PayloadEvaluator::getPayloadText() { return Qirvo::XmlUtil::SerializeToString(m_Document); }

RoutingAggregationCode PayloadEvaluator::getBusinessAggregationCode() {
  return {AGGREGATIONTOKEN_TRN, getField("Reference")};
}

wsrm::SequenceResponse* PayloadEvaluator::getSequenceResponse() {
  // A null response is not remembered as such, so a message that is no reply runs
  // buildSequenceResponse on every call.
  if (!m_SequenceResponse) m_SequenceResponse = buildSequenceResponse();
  // The evaluator keeps ownership, so the pointer must not be deleted or used after the evaluator
  // is gone.
  return m_SequenceResponse.get();
}

PayloadEvaluator::ResponsePtr PayloadEvaluator::buildSequenceResponse() {
  // Routers expect an acknowledgement for a rejection too, and tell the two apart with isNack.
  return isAck() || isNack() ? acknowledgeAsAWhole({}) : nullptr;
}

PayloadEvaluator::ResponsePtr PayloadEvaluator::acknowledgeAsAWhole(const std::string& sequenceId) {
  auto response = std::make_unique<wsrm::SequenceAcknowledgement>(sequenceId);
  response->AddChild(wsrm::AcknowledgementRange{/*upper=*/1, /*lower=*/0});
  return response;
}

const xercesc::DOMElement& PayloadEvaluator::documentElement() const {
  const xercesc::DOMElement* root = m_Document ? m_Document->getDocumentElement() : nullptr;
  if (!root) throw std::runtime_error("Unable to parse payload for evaluation.");
  return *root;
}

void PayloadEvaluator::correlateBy(const std::string& token, const std::string& id) {
  m_AggregationCode.setCorrelToken(token);
  m_AggregationCode.setCorrelId(id);
}

void PayloadEvaluator::startAnswerTo(const RoutingAggregationCode& request) {
  m_AggregationCode.Clear();
  correlateBy(request.getCorrelToken(), request.getCorrelId());
}

void PayloadEvaluator::addField(const std::string& name, const std::string& value) {
  m_AggregationCode.addAggregationField(name, value);
}

void PayloadEvaluator::addCondition(const std::string& name, const std::string& value) {
  m_AggregationCode.addAggregationCondition(name, value);
}

// The condition's name carries the whole test and its value stays empty: a field X gives the name
// "X IS NULL".
void PayloadEvaluator::addUnsetCondition(const std::string& field) { addCondition(field + " IS NULL", {}); }
