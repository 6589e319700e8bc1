#pragma once

#include <string>
#include <string_view>

#include "Common/PayloadEvaluator.h"

/// An ISO 20022 payment or cash management message. It is always new business and never a reply.
class IsoMessagePayload : public PayloadEvaluator {
 public:
  static constexpr std::string_view NAMESPACES[] = {
      "urn:iso:std:iso:20022:tech:xsd:pacs.008.001.01", "urn:iso:std:iso:20022:tech:xsd:pacs.008.001.02",
      "urn:iso:std:iso:20022:tech:xsd:pacs.004.001.01", "urn:iso:std:iso:20022:tech:xsd:pacs.004.001.02",
      "urn:iso:std:iso:20022:tech:xsd:pacs.003.001.01", "urn:iso:std:iso:20022:tech:xsd:pacs.003.001.02",
      "urn:iso:std:iso:20022:tech:xsd:camt.029.001.03", "urn:iso:std:iso:20022:tech:xsd:camt.056.001.01",
      "urn:iso:std:iso:20022:tech:xsd:pacs.007.001.01", "urn:iso:std:iso:20022:tech:xsd:camt.007.002.03",
      "urn:iso:std:iso:20022:tech:xsd:pacs.007.001.02", "urn:iso:std:iso:20022:tech:xsd:pacs.002.001.02"};

  explicit IsoMessagePayload(const xercesc::DOMDocument* document) : PayloadEvaluator(document, ISOMESSAGE) {}

  /// The local name of the first element below the document element.
  std::string getMessageType() override;
  RoutingAggregationCode& getAggregationCode(const RoutingAggregationCode& /*request*/) override {
    return m_AggregationCode;
  }

  using PayloadEvaluator::isAck;
  using PayloadEvaluator::isNack;
  bool isReply() override { return false; }
  bool isAck() override { return false; }
  bool isNack() override { return false; }
  bool isBatchReply() override { return false; }
};
