#pragma once

#include <memory>
#include <string>

#include "Routing/RoutingMessageEvaluator.h"
#include "wsrm/SequenceResponse.h"

/// What the evaluators of all five plug-ins share.
class PayloadEvaluator : public RoutingMessageEvaluator {
 public:
  std::string getPayloadText() override;
  /// The message's reference.
  RoutingAggregationCode getBusinessAggregationCode() override;
  /// A response is kept only once it is complete, so a message that cannot be answered fails on every call.
  wsrm::SequenceResponse* getSequenceResponse() final;

 protected:
  using ResponsePtr = std::unique_ptr<wsrm::SequenceResponse>;

  PayloadEvaluator(const xercesc::DOMDocument* document, EvaluatorType type)
      : RoutingMessageEvaluator(document, type) {}

  /// By default the response to a single message, or null when it is no reply.
  virtual ResponsePtr buildSequenceResponse();
  /// An acknowledgement that names no items.
  static ResponsePtr acknowledgeAsAWhole(const std::string& sequenceId);

  /// Throws std::runtime_error when there is none.
  const xercesc::DOMElement& documentElement() const;

  /// These fill m_AggregationCode.
  void correlateBy(const std::string& token, const std::string& id);
  /// Takes the request's token and id, and drops the fields of the previous answer. Its conditions stay.
  void startAnswerTo(const RoutingAggregationCode& request);
  void addField(const std::string& name, const std::string& value);
  void addCondition(const std::string& name, const std::string& value);
  /// Narrows the answer to messages for which the field has not been recorded yet.
  void addUnsetCondition(const std::string& field);

 private:
  ResponsePtr m_SequenceResponse;
};
