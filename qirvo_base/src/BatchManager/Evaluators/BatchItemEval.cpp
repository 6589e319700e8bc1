#include "BatchManager/Evaluators/BatchItemEval.h"

#include <atomic>
#include <memory>

#include "BatchManager/Evaluators/BatchItemGSRSEval.h"
#include "BatchManager/Evaluators/BatchItemMT104Eval.h"
#include "BatchManager/Evaluators/BatchItemMT940Eval.h"
#include "BatchManager/Evaluators/BatchItemMT950Eval.h"
#include "NameTable.h"
#include "Trace.h"
#include "TypeName.h"
#include "Xslt/XPathHelper.h"

namespace Qirvo {
namespace {

using Factory = BatchItemEval* (*)(const std::string& messageType);

template <class Evaluator>
BatchItemEval* create(const std::string& /*messageType*/) {
  return new Evaluator;
}

BatchItemEval* createGSRS(const std::string& messageType) { return new BatchItemGSRSEval{messageType}; }

constexpr Named<Factory> EVALUATORS[] = {{create<BatchItemMT104Eval>, "MT104"},
                                         {create<BatchItemMT104Eval>, "104"},
                                         {create<BatchItemMT940Eval>, "MT940"},
                                         {create<BatchItemMT940Eval>, "940"},
                                         {create<BatchItemMT950Eval>, "MT950"},
                                         {create<BatchItemMT950Eval>, "950"},
                                         {createGSRS, "FI302"},
                                         {createGSRS, "FI501"},
                                         {createGSRS, "FI502"},
                                         {createGSRS, "FI901"}};

std::atomic<BatchItemEval*> installedEvaluator{nullptr};

BatchResolution batchOfOne() {
  BatchResolution resolution;
  resolution.setItemLast(true);
  return resolution;
}

BatchResolution ask(BatchItemEval& evaluator, xalanc::XalanDocument* metadata, const std::string& eyecatcher) {
  QIRVO_DEBUG("Evaluator set to " << typeName(evaluator));
  evaluator.setDocument(metadata);
  // An installed evaluator may rely on the order of the questions.
  const std::string messageId = evaluator.getMessageId();
  const std::string batchId = evaluator.getBatchId();
  const bool last = evaluator.isLast();
  const BatchItem item{evaluator.getSequence(), batchId, messageId, last, eyecatcher};
  return {evaluator.getAction(), item};
}

}  // namespace

BatchResolution BatchItemEval::Evaluate(xalanc::XalanDocument* metadata, const std::string& xpath,
                                        const std::string& messageType) {
  if (!metadata) {
    QIRVO_TRACE("Metadata is NULL");
    return batchOfOne();
  }
  if (BatchItemEval* installed = installedEvaluator) return ask(*installed, metadata, messageType);

  const std::string type = messageType.empty() && !xpath.empty() ? textAt(xpath, metadata) : messageType;
  if (const std::unique_ptr<BatchItemEval> evaluator{getEvaluator(type)}) return ask(*evaluator, metadata, type);
  QIRVO_DEBUG("Evaluator set to NULL");
  return batchOfOne();
}

void BatchItemEval::setEvaluator(BatchItemEval* evaluator) { installedEvaluator = evaluator; }

BatchItemEval* BatchItemEval::getEvaluator(const std::string& messageType) {
  const auto factory = valueOf(EVALUATORS, messageType);
  return factory ? (*factory)(messageType) : nullptr;
}

std::string BatchItemEval::textAt(const std::string& xpath, xalanc::XalanDocument* document) {
  return XPathHelper::SerializeToString(XPathHelper::Evaluate(xpath, document, ""));
}

}  // namespace Qirvo
