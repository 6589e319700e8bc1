#include "BatchManager/Storages/BatchZipArchiveStorage.h"

#include <algorithm>
#include <stdexcept>

#include "BatchManager/Zip/ZipError.h"
#include "BatchManager/Zip/ZipReader.h"
#include "Trace.h"

namespace Qirvo {

void BatchZipArchiveStorage::setBuffer(const unsigned char* bytes, std::size_t size) {
  discard();
  m_Archive.assign(bytes, bytes + size);
  load(m_Archive);
  if (getCrtSequence() > 0) rewind();
}

ManagedBuffer* BatchZipArchiveStorage::getBuffer() {
  finishWriting();
  auto buffer = bufferFor(m_Archive.size());
  std::ranges::copy(m_Archive, buffer->buffer());
  return buffer.release();
}

void BatchZipArchiveStorage::setDequeFirst(const std::string& text) {
  if (!reader()) fail(READ_FAILURE, "");
  m_First.reset();
  for (std::size_t index = 0; index < reader()->count() && !m_First; ++index) {
    if (reader()->name(index).find(text) != std::string::npos) m_First = index;
  }
}

void BatchZipArchiveStorage::open(const std::string& /*name*/, int mode) {
  rewind();
  if (mode & MODE_WRITE) {
    discard();
    m_Writer.emplace();
  } else if ((mode & MODE_READ) && !reader()) {
    finishWriting();
    if (m_Archive.empty()) throw std::runtime_error("An error occured while opening zip handle");
    load(m_Archive, "An error occured while opening zip handle");
  }
}

void BatchZipArchiveStorage::close(const std::string& /*name*/) { discard(); }

void BatchZipArchiveStorage::enqueue(BatchResolution& resolution) {
  QIRVO_DEBUG("Enqueue");
  const BatchItem& item = resolution.getItem();
  if (!m_Writer) fail("An error occured while adding items to ZIP handle", item.getEyecatcher());
  write(*m_Writer, item, item.getPayload());
}

BatchItem BatchZipArchiveStorage::dequeue() {
  QIRVO_DEBUG("Dequeue");
  if (!hasNext()) {
    throw std::runtime_error("An error occured while unzipping entry #[" + std::to_string(getCrtSequence() - 1) + "]");
  }
  const std::size_t index = nextIndex();
  BatchItem item = read(index, READ_FAILURE);
  m_WasRead[index] = true;
  m_First.reset();
  return item;
}

std::size_t BatchZipArchiveStorage::nextIndex() {
  m_WasRead.resize(reader()->count());
  if (m_First && !m_WasRead[*m_First]) return *m_First;
  while (m_WasRead[m_NextInOrder]) ++m_NextInOrder;
  return m_NextInOrder;
}

void BatchZipArchiveStorage::rewind() {
  restart();
  m_WasRead.clear();
  m_NextInOrder = 0;
}

void BatchZipArchiveStorage::discard() {
  unload();
  m_Archive = std::string{};
  m_Writer.reset();
  m_First.reset();
}

void BatchZipArchiveStorage::finishWriting() {
  if (!m_Writer) return;
  try {
    m_Archive = m_Writer->archive();
  } catch (const ZipError& error) {
    fail(BUFFER_FAILURE, error.what());
  }
  m_Writer.reset();
}

}  // namespace Qirvo
