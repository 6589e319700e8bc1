#pragma once

#include <string>

#include "Expectations.h"
#include "Replies.h"
#include "Router.h"
#include "StringUtil.h"
#include "wsrm/SequenceAcknowledgement.h"
#include "wsrm/SequenceFault.h"

/// An evaluator's answers as single lines of text, for tables of cases.
namespace Qirvo::Testing {

/// The words for the questions that are answered with yes.
inline std::string traitsOf(const Message& message) {
  const std::pair<bool, const char*> traits[] = {{message->isReply(), "reply"},
                                                 {message->isAck(), "ack"},
                                                 {message->isNack(), "nack"},
                                                 {message->isBatchReply(), "batch"},
                                                 {message->isDD(), "debits"},
                                                 {message->isID(), "instruments"},
                                                 {message->isOriginalIncomingMessage(), "incoming"},
                                                 {message->updateRelatedMessages(), "related"},
                                                 {message->delayReply(), "delayed"},
                                                 {!message->checkReactivation(), "final"}};
  std::string text;
  for (const auto& [holds, word] : traits) {
    if (holds) text.append(text.empty() ? "" : " ").append(word);
  }
  return text;
}

/// "token=id field=value... where condition=value..."
inline std::string textOf(const RoutingAggregationCode& code) {
  std::string text = code.getCorrelToken() + "=" + code.getCorrelId();
  for (const auto& [name, value] : code.getFields()) text += " " + name + "=" + value;
  if (!code.getConditions().empty()) text += " where";
  for (const auto& [name, value] : code.getConditions()) text += " " + name + (value.empty() ? "" : "=" + value);
  return text;
}

inline std::string answerOf(const Message& message, const std::string& token, const std::string& id,
                            const RoutingAggregationCode::Values& fields = {}) {
  RoutingAggregationCode request{token, id};
  for (const auto& [name, value] : fields) request.addAggregationField(name, value);
  return textOf(message->getAggregationCode(request));
}

/// The feedback as a router stores it.
inline std::string feedbackOf(const Message& message) {
  return RoutingMessageEvaluator::serializeFeedback(RoutingMessageEvaluator::composeFeedback(
      message->getOverrideFeedbackId(), message->getOverrideFeedback(), message->getOverrideFeedbackProvider()));
}

inline std::string responseOf(const Message& message) {
  const wsrm::SequenceResponse* response = message->getSequenceResponse();
  if (!response) return "none";
  EXPECT_EQ(message->getSequenceResponse(), response);

  std::string text = "[" + response->getIdentifier() + "]";
  if (dynamic_cast<const wsrm::SequenceAcknowledgement*>(response)) text = "ack " + text;
  if (const auto* fault = dynamic_cast<const wsrm::SequenceFault*>(response)) {
    text = "fault " + text + " " + fault->getErrorCode();
  }
  for (const auto& range : response->getAcknowledgementRanges()) {
    text += " " + std::to_string(range.getLower()) + ".." + std::to_string(range.getUpper());
  }
  for (const auto& [id, ack] : response->getAcks()) text += " " + id;
  for (const auto& [id, nack] : response->getNacks()) text += " " + id + ":" + nack.getErrorCode();
  return text;
}

/// The same document with a prefix on every element.
inline std::string prefixed(const std::string& xml) {
  const std::string tags = StringUtil::Replace(StringUtil::Replace(xml, "<", "<p:"), "<p:/", "</p:");
  return StringUtil::Replace(tags, "xmlns=", "xmlns:p=");
}

}  // namespace Qirvo::Testing
