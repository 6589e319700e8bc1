/*
 * Turns a clearing house's rejection of a batch into a sequence fault and answers aggregation
 * requests from it. The fault holds either a code for the whole batch or one code for each
 * rejected item, and is built on the first request that needs it. Requests about an item or the
 * batch read it through fault(), so errors in the document's error list surface there and not in
 * the constructor.
 */
#include "BulkRejectPayload/BulkRejectPayload.h"

#include <stdexcept>

#include "Common/Elements.h"
#include "Common/PayloadPlugin.h"
#include "Trace.h"

using xercesc::DOMElement;

namespace {

std::string errorCodeOf(const DOMElement& error) {
  const DOMElement& code = Elements::required(error, "ErrCd", "in [BlkRjct/BlkPmtErrHdlg] document");
  return Elements::requiredText(code, "BlkRjct/BlkPmtErrHdlg/ErrCd");
}

}  // namespace

using AchBlkRjctPlugin = PayloadPlugin<BulkRejectPayload>;

Plugin* getPluginInfo() { return new AchBlkRjctPlugin{"AchBlkRjct"}; }

BulkRejectPayload::BulkRejectPayload(const xercesc::DOMDocument* document)
    : BulkPayload(document, BULKREJECT, "BlkRjct") {
  const DOMElement& references = requiredSection("AddtlRefs");
  const DOMElement& header = requiredSection("GrpHdr");
  readReferences(references);
  // The id is used only in the log line, but reading it makes a document without one fail here.
  const std::string tfdId = requiredValue(header, "GrpId");
  QIRVO_DEBUG("Initialized BulkRejectPayload evaluator with groupd id: " << m_GroupId << " issuer: " << m_Issuer
                                                                         << " TFDID: " << tfdId);
}

bool BulkRejectPayload::isNack(const std::string& namespaceUri) {
  return isNack() && (namespaceUri.empty() || namespaceUri == originalBatchType());
}

bool BulkRejectPayload::isOriginalIncomingMessage() {
  // The outcome of this lookup is remembered, so the inherited test below does not query again.
  if (const BatchType type = incomingBatchType()) QIRVO_DEBUG("Incoming batch type = [" << *type << "]");
  return BulkPayload::isOriginalIncomingMessage();
}

PayloadEvaluator::ResponsePtr BulkRejectPayload::buildSequenceResponse() {
  const Elements::List errors = Elements::all(documentElement(), "BlkPmtErrHdlg");
  if (errors.empty()) Elements::reportMissing("BlkPmtErrHdlg", "in [BlkRjct] document");

  QIRVO_DEBUG("Some items in batch [" << m_GroupId << "] issued by [" << m_Issuer
                                      << "] were rejected. Iterating through individual errors ...");
  auto response = std::make_unique<wsrm::SequenceFault>(m_GroupId);
  for (std::size_t i = 0; i < errors.size(); ++i) {
    // The code is read before the item, so an error without ErrCd fails whether or not it names an
    // item.
    const std::string errorCode = errorCodeOf(*errors[i]);
    const DOMElement* item = Elements::first(*errors[i], "IteRef");
    if (!item) {
      QIRVO_DEBUG("The whole batch [" << m_GroupId << "] issued by [" << m_Issuer << "] was rejected with error code ["
                                      << errorCode << "]");
      // An error without an item reference covers the whole batch and ends the loop. Items added
      // before it stay in the response, but answerForItem looks at this code first: after item A
      // with E1 and then a batch error E2, A is answered with E2.
      response->setErrorCode(errorCode);
      break;
    }
    addRejectedItem(i, Elements::requiredText(*item, "BlkRjct/BlkPmtErrHdlg/IteRef"), errorCode, *response);
  }
  QIRVO_DEBUG("Returning response...");
  return response;
}

void BulkRejectPayload::addRejectedItem(std::size_t index, const std::string& reference, const std::string& errorCode,
                                        wsrm::SequenceFault& response) {
  if (isRefusal(originalBatchType())) {
    // Items of a refusal are stored under the original reference, so answerForItem finds them by
    // that one and not by the reference in the document.
    const std::string original = referenceOfRefusedItem(reference);
    QIRVO_DEBUG("Rejected item #" << index << " [" << original << "] msg. reference [" << reference
                                  << "] with error code [" << errorCode << "]");
    response.AddChild(original, wsrm::Nack{errorCode});
  } else {
    QIRVO_DEBUG("Rejected item #" << index << " [" << reference << "] with error code [" << errorCode << "]");
    response.AddChild(reference, wsrm::Nack{errorCode});
  }
}

std::string BulkRejectPayload::referenceOfRefusedItem(const std::string& reference) const {
  try {
    std::string original = getOriginalRef(reference, m_GroupId);
    if (!original.empty()) return original;
    QIRVO_DEBUG("Original reference empty... exiting to prevent mass update");
    // Thrown inside the try so that it is traced like a failed lookup. It also keeps the response
    // from being completed, so item and batch requests fail until every reference can be resolved.
    throw std::logic_error("Original reference empty for refused transaction");
  } catch (...) {
    QIRVO_TRACE("Unable to obtain original ref for refusal");
    throw;
  }
}

RoutingAggregationCode& BulkRejectPayload::getAggregationCode(const RoutingAggregationCode& request) {
  startAnswerTo(request);
  if (request.getCorrelToken() == AGGREGATIONTOKEN_TRN) {
    answerForItem(request.getCorrelId());
  } else if (request.getCorrelToken() == AGGREGATIONTOKEN_BATCHID) {
    // Routers expect NOSEQFAULT itself as the code of a batch of which only items were rejected.
    addField(AGGREGATIONTOKEN_TFDCODE, fault().getErrorCode());
  } else {
    // This path does not touch the response, so it works even when the errors cannot be read.
    addField(AGGREGATIONTOKEN_QVOCODE, FEEDBACKQVO_REACT);
  }
  addUnsetCondition(AGGREGATIONTOKEN_TFDCODE);
  addIssuerCondition();
  return m_AggregationCode;
}

const wsrm::SequenceFault& BulkRejectPayload::fault() {
  // The cast holds because buildSequenceResponse in this class either returns a SequenceFault or
  // throws.
  return static_cast<const wsrm::SequenceFault&>(*getSequenceResponse());
}

void BulkRejectPayload::answerForItem(const std::string& reference) {
  if (fault().getErrorCode() != wsrm::SequenceFault::NOSEQFAULT) {
    addField(AGGREGATIONTOKEN_TFDCODE, fault().getErrorCode());
  } else if (const auto nack = m_Nacks.find(fault().getNacks(), reference); nack != fault().getNacks().end()) {
    addField(AGGREGATIONTOKEN_TFDCODE, nack->second.getErrorCode());
  } else {
    addField(AGGREGATIONTOKEN_QVOCODE, FEEDBACKQVO_REACT);
  }
  // Every outcome, reactivation included, is limited to this batch.
  addCondition(AGGREGATIONTOKEN_BATCHID, m_GroupId);
}
