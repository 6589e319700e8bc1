#include "BatchManager/BatchManagerBase.h"

#include <optional>
#include <stdexcept>

#include "BatchManager/Evaluators/BatchItemEval.h"
#include "NameTable.h"
#include "Xslt/XPathDocument.h"
#include "Xslt/XSLTFilter.h"

namespace Qirvo {

BatchManagerBase::BatchManagerBase(StorageCategory category) : m_StorageCategory(category) {
  // Hosts count on a manager to have set XSLT up for the process, which the first filter does.
  const XSLTFilter setUp;
}

std::string BatchManagerBase::ToString(BATCH_STATUS status) {
  static constexpr Named<BATCH_STATUS> STATUSES[] = {{BATCH_NEW, "BATCH_NEW"},
                                                     {BATCH_INPROGRESS, "BATCH_INPROGRESS"},
                                                     {BATCH_READY, "BATCH_READY"},
                                                     {BATCH_FAILED, "BATCH_FAILED"},
                                                     {BATCH_COMPLETED, "BATCH_COMPLETED"}};
  if (const auto name = nameOf(STATUSES, status)) return std::string{*name};
  throw std::logic_error("Invalid value for batch status [" + std::to_string(status) + "]");
}

BatchManagerBase& BatchManagerBase::operator<<(const BatchItem& item) {
  internalEnqueue(item);
  return *this;
}

BatchManagerBase& BatchManagerBase::operator<<(const BatchManip::BatchMetadata& metadata) {
  internalEnqueue(metadata);
  return *this;
}

BatchManagerBase& BatchManagerBase::operator<<(const std::string& text) {
  internalEnqueue(text);
  return *this;
}

BatchManagerBase& BatchManagerBase::operator<<(xercesc::DOMDocument* document) {
  internalEnqueue(document);
  return *this;
}

BatchManagerBase& BatchManagerBase::operator<<(BatchManip::BufferSize size) {
  internalEnqueue(size);
  return *this;
}

void BatchManagerBase::operator>>(BatchItem& item) {
  try {
    internalDequeue(item);
  } catch (...) {
    m_MoreMessages = false;
    throw;
  }
}

BatchResolution BatchManagerBase::resolve(const BatchManip::BatchMetadata& metadata) const {
  std::optional<XPathDocument> view;
  if (metadata.getDocument()) view.emplace(*metadata.getDocument());

  BatchResolution resolution =
      BatchItemEval::Evaluate(view ? view->get() : nullptr, m_XPath, metadata.getMessageType());
  resolution.setIntendedBatchId(metadata.getIntendedBatchId());
  resolution.setTransform(metadata.getTransform());
  return resolution;
}

}  // namespace Qirvo
