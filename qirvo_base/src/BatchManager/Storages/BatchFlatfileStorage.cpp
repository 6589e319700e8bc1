#include "BatchManager/Storages/BatchFlatfileStorage.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "Base64.h"
#include "BatchManager/Storages/FlatFile.h"
#include "Narrow.h"
#include "StringUtil.h"
#include "Template/TemplateParserFactory.h"
#include "Trace.h"
#include "TraceAndThrow.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using xercesc::DOMNode;

constexpr int WRITING_MODES = BatchStorageBase::MODE_WRITE | BatchStorageBase::MODE_APPEND;
constexpr std::size_t MIN_LOOKAHEAD = 4096;
constexpr std::size_t TRACED_BYTES = 100;

std::string payloadOf(const DOMNode& matched) {
  const DOMNode* record = matched.getFirstChild();
  if (!record) {
    QIRVO_TRACE(XmlUtil::SerializeNodeToString(&matched));
    throw std::runtime_error("Template child2 empty");
  }
  const NameValueCollection attributes = Dom::attributes(*record);
  QIRVO_DEBUG("Number of attributes for selection : " << attributes.getCount());
  if (attributes.getCount() == 0)
    QIRVO_TRACE_AND_THROW("Template element [" + Dom::name(*record) + "] has no attribute to select");
  for (const auto& attribute : attributes.getData()) {
    QIRVO_DEBUG("Attribute [" << attribute.first << "] = [" << StringUtil::Abbreviated(attribute.second, TRACED_BYTES)
                              << "]");
  }
  return attributes.getData().back().second;
}

}  // namespace

struct BatchFlatfileStorage::OpenBatch {
  OpenBatch(const std::string& path, int mode) : file(path, mode) {}

  FlatFile file;
  int nextSequence = 0;
  std::optional<BatchItem> prepared;
};

void BatchFlatfileStorage::setTemplate(const std::string& templateFile) {
  m_Template = TemplateParserFactory::getParser(templateFile);
}

void BatchFlatfileStorage::setBufferSize(std::size_t size) { m_BufferSize = narrow<std::uint32_t>(size); }

void BatchFlatfileStorage::open(const std::string& path, int mode) {
  if (m_Batch && path == m_Path) return;
  m_Batch.reset();
  m_Path = path;

  auto batch = std::make_shared<OpenBatch>(path, mode);
  if (!(mode & WRITING_MODES)) prepareFirst(*batch);
  m_Batch = std::move(batch);
}

void BatchFlatfileStorage::close(const std::string& /*path*/) { m_Batch.reset(); }

void BatchFlatfileStorage::enqueue(BatchResolution& resolution) {
  QIRVO_DEBUG("Enqueue");
  openBatch().file.append(resolution.getItem().getPayload());
}

BatchItem BatchFlatfileStorage::dequeue() {
  QIRVO_DEBUG("Dequeue");
  OpenBatch& batch = openBatch();
  if (batch.nextSequence == 0) prepareFirst(batch);
  if (!batch.prepared) QIRVO_TRACE_AND_THROW("Attempt to read past the end of the batch file");

  std::optional<BatchItem> next = readItem(batch);
  BatchItem item = std::move(*batch.prepared);
  batch.prepared = std::move(next);
  if (!batch.prepared) {
    item.setSequence(BatchItem::LAST_IN_SEQUENCE);
    item.setLast(true);
  }
  return item;
}

BatchFlatfileStorage::OpenBatch& BatchFlatfileStorage::openBatch() const {
  if (!m_Batch) QIRVO_TRACE_AND_THROW("Batch file [" + m_Path + "] was not opened");
  return *m_Batch;
}

void BatchFlatfileStorage::prepareFirst(OpenBatch& batch) {
  batch.prepared = readItem(batch);
  if (!batch.prepared) refuseData(batch);
}

std::optional<BatchItem> BatchFlatfileStorage::readItem(OpenBatch& batch) {
  if (batch.file.peek(1).empty()) return std::nullopt;
  QIRVO_DEBUG("Position in file is [" << batch.file.position() << "]. Buffer is ["
                                      << StringUtil::Abbreviated(batch.file.peek(TRACED_BYTES + 1), TRACED_BYTES)
                                      << "]");

  const DocumentPtr work = Dom::createDocument("root");
  QIRVO_DEBUG("Root element created.");
  xercesc::DOMElement& message = Dom::appendElement(*work->getDocumentElement(), "Message");
  QIRVO_DEBUG("Root node appended.");

  BatchItem item{batch.nextSequence, m_Path, Collaboration::GenerateGuid()};
  item.setPayload(m_Template.getTemplateFile().empty() ? readChunk(batch, message) : readRecord(batch, message));
  ++batch.nextSequence;
  return item;
}

std::string BatchFlatfileStorage::readChunk(OpenBatch& batch, xercesc::DOMElement& message) const {
  const std::string_view chunk = batch.file.peek(m_BufferSize);
  if (chunk.empty()) refuseData(batch);
  Dom::setAttribute(message, "base64", Base64::encode(chunk));
  std::string payload = XmlUtil::SerializeToString(message.getOwnerDocument());
  batch.file.skip(chunk.size());
  return payload;
}

// The template sees well beyond the longest record allowed, so it never takes the end of the window for a record's.
std::string BatchFlatfileStorage::readRecord(OpenBatch& batch, xercesc::DOMElement& message) {
  QIRVO_DEBUG("Attempting match of batch template at index [" << batch.file.position() << "] ...");
  const bool matched = matches(batch.file.peek(m_BufferSize + std::max(m_BufferSize, MIN_LOOKAHEAD)), message);
  const std::size_t length = m_Template.getConsumedBytes();
  if (!matched || length == 0 || length > m_BufferSize) refuseData(batch);
  QIRVO_DEBUG("End point for match is : " << batch.file.position() + length);

  std::string payload = payloadOf(*message.getFirstChild());
  batch.file.skip(length);
  return payload;
}

bool BatchFlatfileStorage::matches(std::string_view text, xercesc::DOMElement& message) {
  try {
    const bool matched = m_Template.Matches(text, &message);
    QIRVO_DEBUG("Match " << (matched ? "successful" : "failed"));
    return matched;
  } catch (...) {
    QIRVO_TRACE("Match failed");
    throw;
  }
}

void BatchFlatfileStorage::refuseData(const OpenBatch& batch) const {
  QIRVO_DEBUG("Template doesn't match ..");
  if (batch.nextSequence == 0) {
    QIRVO_DEBUG("Current sequence is 0");
  } else {
    QIRVO_DEBUG("Current sequence is [" << batch.nextSequence << "] at index [" << batch.file.position()
                                        << "]. Buffer size [" << m_BufferSize << "]");
  }
  QIRVO_TRACE_AND_THROW("Batch file [" + m_Path + "] contains no usable data");
}

}  // namespace Qirvo
