#include "BatchManager/Storages/BatchZipStorageBase.h"

#include <stdexcept>
#include <utility>

#include "BatchManager/Zip/ZipError.h"
#include "BatchManager/Zip/ZipReader.h"
#include "BatchManager/Zip/ZipWriter.h"
#include "Trace.h"

namespace Qirvo {

void BatchZipStorageBase::load(std::string archive, const char* failure) {
  unload();
  try {
    m_Reader = std::make_shared<ZipReader>(std::move(archive));
  } catch (const ZipError& error) {
    fail(failure, error.what());
  }
}

bool BatchZipStorageBase::hasNext() const {
  return m_Reader && m_Sequence > 0 && std::cmp_less_equal(m_Sequence, m_Reader->count());
}

BatchItem BatchZipStorageBase::read(std::size_t index, const char* failure) {
  ManagedBuffer content;
  try {
    m_Reader->extract(index, content);
  } catch (const ZipError& error) {
    fail(failure, error.what());
  }

  BatchItem item{m_Sequence};
  item.setBinPayload(&content);
  item.setEyecatcher(m_Reader->name(index));
  ++m_Sequence;
  item.setLast(!hasNext());
  return item;
}

void BatchZipStorageBase::write(ZipWriter& writer, const BatchItem& item, std::string_view content) {
  QIRVO_DEBUG("Current item sequence is " << item.getSequence());
  try {
    writer.add(item.getEyecatcher(), content);
  } catch (const ZipError& error) {
    fail(ADD_FAILURE, error.what());
  }
  ++m_Sequence;
  QIRVO_DEBUG("Next sequence is " << m_Sequence);
}

std::unique_ptr<ManagedBuffer> BatchZipStorageBase::bufferFor(std::size_t size) {
  if (size > ManagedBuffer::DEFAULT_MAX_SIZE) {
    fail(BUFFER_FAILURE, "the archive is larger than " + std::to_string(ManagedBuffer::DEFAULT_MAX_SIZE) + " bytes");
  }
  return std::make_unique<ManagedBuffer>(nullptr, ManagedBuffer::ADOPT, size);
}

void BatchZipStorageBase::fail(const char* failure, const std::string& reason) {
  throw std::runtime_error(failure + (" [" + reason + "]"));
}

}  // namespace Qirvo
