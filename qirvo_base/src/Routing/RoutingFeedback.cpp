// The part of RoutingMessageEvaluator that builds feedback and turns it into the text that routers store.

#include <algorithm>
#include <stdexcept>

#include "Routing/RoutingMessageEvaluator.h"
#include "Trace.h"

namespace {

using Evaluator = RoutingMessageEvaluator;

constexpr std::size_t CODE_LENGTH = 5;

Evaluator::FeedbackProvider providerIn(const Evaluator::ProviderTable& table, const std::string& trait,
                                       const std::string& value) {
  const auto* row = std::ranges::find(table, value);
  if (row == table.end()) throw std::runtime_error("Unknown provider for " + trait + " [" + value + "]");
  return static_cast<Evaluator::FeedbackProvider>(row - table.begin());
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
  RoutingAggregationCode feedback{m_FeedbackIds.at(provider), correlationId};
  feedback.addAggregationField(m_FeedbackTokens.at(provider), code);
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
