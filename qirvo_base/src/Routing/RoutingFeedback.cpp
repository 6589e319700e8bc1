// The part of RoutingMessageEvaluator that builds feedback and turns it into the text that routers store.

#include <algorithm>
#include <span>
#include <stdexcept>

#include "Routing/RoutingMessageEvaluator.h"
#include "Trace.h"

using Evaluator = RoutingMessageEvaluator;

// The tables are made of the tokens, so the tokens come first.
const std::string Evaluator::AGGREGATIONTOKEN_QVOID = "CORRELID";
const std::string Evaluator::AGGREGATIONTOKEN_QVOCODE = "APPCODE";
const std::string Evaluator::AGGREGATIONTOKEN_SAACODE = "INTERFACECODE";
const std::string Evaluator::AGGREGATIONTOKEN_TFDCODE = "CORRESPCODE";
const std::string Evaluator::AGGREGATIONTOKEN_SWIFTCODE = "NETWORKCODE";
const std::string Evaluator::AGGREGATIONTOKEN_MIR = "SWIFTMIR";
const std::string Evaluator::AGGREGATIONTOKEN_MQID = "MQID";
const std::string Evaluator::AGGREGATIONTOKEN_PAYLOAD = "PAYLOAD";
const std::string Evaluator::AGGREGATIONTOKEN_REQUESTOR = "REQUESTOR";
const std::string Evaluator::AGGREGATIONTOKEN_MQCODE = "MQFEED";
const std::string Evaluator::AGGREGATIONTOKEN_BATCHID = "BATCHID";
const std::string Evaluator::AGGREGATIONTOKEN_OBATCHID = "OBATCHID";
const std::string Evaluator::AGGREGATIONTOKEN_BATCHSEQ = "BATCHSEQ";
const std::string Evaluator::AGGREGATIONTOKEN_TRN = "TRN";
const std::string Evaluator::AGGREGATIONTOKEN_OSESSION = "OSESSION";
const std::string Evaluator::AGGREGATIONTOKEN_ISESSION = "ISESSION";
const std::string Evaluator::AGGREGATIONTOKEN_ISSUER = "ISSUER";
const std::string Evaluator::AGGREGATIONTOKEN_CORRELID = "CORRELID";

const std::string Evaluator::FEEDBACKQVO_ACK = "QVO02";
const std::string Evaluator::FEEDBACKQVO_APPROVED = "QVM00";
const std::string Evaluator::FEEDBACKQVO_CSMAPPROVED = "CSM00";
const std::string Evaluator::FEEDBACKQVO_RJCT = "QVO09";
const std::string Evaluator::FEEDBACKQVO_REACT = "QVO12";
const std::string Evaluator::FEEDBACKQVO_MSG = "QVO00";
const std::string Evaluator::FEEDBACKQVO_LATERJCT = "QVO10";
const std::string Evaluator::FEEDBACKQVO_REFUSE = "RFD";
const std::string Evaluator::FEEDBACKQVO_LOSTRFD = "QVO99";
const std::string Evaluator::FEEDBACKQVO_NOREACT = "QVO21";

const std::string Evaluator::m_FeedbackProviders[] = {"N", "W", "T", "W", "T", "A", "S", "U"};
const std::string Evaluator::m_FeedbackTokens[] = {
    AGGREGATIONTOKEN_QVOCODE, AGGREGATIONTOKEN_MQCODE,  AGGREGATIONTOKEN_TFDCODE,   AGGREGATIONTOKEN_MQCODE,
    AGGREGATIONTOKEN_TFDCODE, AGGREGATIONTOKEN_SAACODE, AGGREGATIONTOKEN_SWIFTCODE, "UNKCODE"};
const std::string Evaluator::m_FeedbackIds[] = {
    AGGREGATIONTOKEN_QVOID, AGGREGATIONTOKEN_MQID, AGGREGATIONTOKEN_BATCHID, AGGREGATIONTOKEN_TRN,
    AGGREGATIONTOKEN_MIR,   AGGREGATIONTOKEN_MQID, AGGREGATIONTOKEN_MQID,    "UNKID"};

namespace {

constexpr std::size_t CODE_LENGTH = 5;

using ProviderTable = std::span<const std::string, Evaluator::FEEDBACK_UNKNOWN + 1>;

Evaluator::FeedbackProvider providerIn(ProviderTable table, const std::string& trait, const std::string& value) {
  const auto row = std::ranges::find(table, value);
  if (row == table.end()) throw std::runtime_error("Unknown provider for " + trait + " [" + value + "]");
  return static_cast<Evaluator::FeedbackProvider>(row - table.begin());
}

/// The provider's entry of the table. Throws std::out_of_range for a value that names no provider.
const std::string& entryOf(ProviderTable table, Evaluator::FeedbackProvider provider) {
  if (provider < 0 || provider > Evaluator::FEEDBACK_UNKNOWN) {
    throw std::out_of_range("Unknown feedback provider [" + std::to_string(provider) + "]");
  }
  return table[provider];
}

std::pair<Evaluator::FeedbackProvider, std::string> providerAndCode(const RoutingAggregationCode& feedback) {
  const auto provider = Evaluator::getProviderById(feedback.getCorrelToken());
  try {
    return {provider, feedback.getAggregationField(Evaluator::m_FeedbackTokens[provider])};
  } catch (const std::invalid_argument&) {
    // Several providers share a token, so the first field tells which one is meant.
    const std::string field = feedback.getAggregationFieldName(0);
    const std::string code = feedback.getAggregationField(field);
    // Routers rely on a longer code losing its first character and all after its sixth.
    return {Evaluator::getProviderByCode(field), code.size() > CODE_LENGTH ? code.substr(1, CODE_LENGTH) : code};
  }
}

}  // namespace

RoutingAggregationCode RoutingMessageEvaluator::composeFeedback(const std::string& correlationId,
                                                                const std::string& code, FeedbackProvider provider) {
  RoutingAggregationCode feedback{entryOf(m_FeedbackIds, provider), correlationId};
  feedback.addAggregationField(entryOf(m_FeedbackTokens, provider), code);
  return feedback;
}

std::string RoutingMessageEvaluator::serializeFeedback(const RoutingAggregationCode& feedback) {
  const auto [provider, code] = providerAndCode(feedback);
  std::string text = m_FeedbackProviders[provider] + ("|" + feedback.getCorrelId() + "|" + code);
  QIRVO_DEBUG("Formatted feedback is [" << text << "]");
  return text;
}

RoutingMessageEvaluator::FeedbackProvider RoutingMessageEvaluator::getProviderById(const std::string& token) {
  return providerIn(m_FeedbackIds, "id", token);
}

RoutingMessageEvaluator::FeedbackProvider RoutingMessageEvaluator::getProviderByName(const std::string& letter) {
  return providerIn(m_FeedbackProviders, "name", letter);
}

RoutingMessageEvaluator::FeedbackProvider RoutingMessageEvaluator::getProviderByCode(const std::string& field) {
  return providerIn(m_FeedbackTokens, "code", field);
}
