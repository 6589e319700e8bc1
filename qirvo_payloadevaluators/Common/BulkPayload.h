#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Common/PayloadEvaluator.h"

/// A clearing house's answer to a batch that the bank sent (outgoing) or received (incoming).
///
/// The router knows the batch's type, which is its namespace. It is asked at most once for each direction, and the
/// first direction in which it finds the batch is the only one from then on.
class BulkPayload : public PayloadEvaluator {
 public:
  std::string getPayloadText() override { return {}; }
  std::string getMessageType() override { return "urn:swift:xs:" + m_RootName; }
  RoutingAggregationCode getBusinessAggregationCode() override { return {}; }
  std::string getIssuer() override { return m_Issuer; }
  FeedbackProvider getOverrideFeedbackProvider() override { return FEEDBACK_TFD; }
  bool isReply() override { return true; }
  bool isDD() override { return kindOf(originalBatchType()) == Kind::DIRECT_DEBIT; }
  bool isID() override { return kindOf(originalBatchType()) == Kind::INSTRUMENT; }
  bool isOriginalIncomingMessage() override { return kindOf(incomingBatchType()) == Kind::DIRECT_DEBIT; }

 protected:
  enum class Kind { OTHER, DIRECT_DEBIT, INSTRUMENT, DIRECT_DEBIT_REFUSAL, INSTRUMENT_REFUSAL };
  /// Nothing when the batch is not one of that direction.
  using BatchType = std::optional<std::string_view>;

  BulkPayload(const xercesc::DOMDocument* document, EvaluatorType type, std::string rootName);

  /// These throw std::runtime_error for a missing element or text.
  const xercesc::DOMElement& requiredSection(const std::string& name) const;
  std::string requiredValue(const xercesc::DOMElement& section, const std::string& name) const;
  /// Fills m_GroupId and m_Issuer from the AddtlRefs section.
  void readReferences(const xercesc::DOMElement& references);

  BatchType outgoingBatchType();
  BatchType incomingBatchType();
  /// The outgoing type, else the incoming one.
  BatchType originalBatchType();
  static Kind kindOf(BatchType type);
  static bool isRefusal(BatchType type);

  /// The references of debit batches are unique only together with their issuer.
  void addIssuerCondition();

  std::string m_GroupId;
  std::string m_Issuer;

 private:
  struct Direction {
    const char* field;  ///< under which getField answers the type once it is known
    const char* table;
    bool batchIsUnknown = false;
  };

  BatchType lookUp(Direction& direction, const Direction& opposite, const std::string& issuer);

  std::string m_RootName;
  Direction m_Outgoing{"OBatchType", "BATCHJOBS"};
  Direction m_Incoming{"IBatchType", "BATCHJOBSINC"};
};
