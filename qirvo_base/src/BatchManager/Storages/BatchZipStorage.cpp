#include "BatchManager/Storages/BatchZipStorage.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "BatchManager/Zip/ZipWriter.h"
#include "Narrow.h"
#include "StringUtil.h"
#include "Trace.h"

namespace Qirvo {
namespace {

std::string lastErrorOn(const std::string& path) { return path + " : " + std::generic_category().message(errno); }

}  // namespace

/// Exists from the start, and gets its content when it is finished.
class BatchZipStorage::TempFile {
 public:
  explicit TempFile(std::string path) : m_Path(std::move(path)), m_Stream(m_Path, std::ios::binary) {
    if (!m_Stream) fail("An error occured while creating zip handle", lastErrorOn(m_Path));
  }

  ~TempFile() {
    try {
      finish();
    } catch (const std::exception& error) {
      QIRVO_TRACE(error.what());
    }
  }

  /// Null once the file is finished.
  ZipWriter* writer() { return m_Stream.is_open() ? &m_Writer : nullptr; }

  void finish() {
    if (!m_Stream.is_open()) return;
    std::ofstream stream = std::move(m_Stream);
    try {
      stream << m_Writer.archive();
      stream.close();
      if (!stream) throw std::runtime_error(lastErrorOn(m_Path));
    } catch (const std::exception& error) {
      // What was written must not be taken for the batch.
      std::remove(m_Path.c_str());
      fail(CLOSE_FAILURE, error.what());
    }
  }

 private:
  std::string m_Path;
  std::ofstream m_Stream;
  ZipWriter m_Writer;
};

void BatchZipStorage::setBuffer(const unsigned char* bytes, std::size_t size) { load({bytes, bytes + size}); }

ManagedBuffer* BatchZipStorage::getBuffer() {
  finishWriting();
  const std::string path = tempPath();
  std::error_code error;
  const std::size_t size = std::filesystem::file_size(path, error);
  if (error) fail(BUFFER_FAILURE, path + " : " + error.message());

  auto buffer = bufferFor(size);
  std::ifstream file{path, std::ios::binary};
  file.read(reinterpret_cast<char*>(buffer->buffer()), narrow<std::streamsize>(size));
  if (!file) fail(BUFFER_FAILURE, lastErrorOn(path));
  return buffer.release();
}

void BatchZipStorage::removeTemp() {
  const std::string path = tempPath();
  if (std::remove(path.c_str()) == 0) return;
  const std::error_code error{errno, std::generic_category()};
  QIRVO_TRACE("Remove temp zipfile [" << path << "] failed with code : " << error.value() << " " << error.message());
}

void BatchZipStorage::open(const std::string& name, int mode) {
  finishWriting();
  restart();
  m_Name = name;
  if (mode & MODE_WRITE) m_TempFile = std::make_shared<TempFile>(tempPath());
}

void BatchZipStorage::close(const std::string& /*name*/) {
  unload();
  finishWriting();
}

void BatchZipStorage::enqueue(BatchResolution& resolution) {
  QIRVO_DEBUG("Enqueue");
  const BatchItem& item = resolution.getItem();
  const ManagedBuffer* content = item.getBinPayload();
  ZipWriter* writer = m_TempFile ? m_TempFile->writer() : nullptr;
  if (!writer) fail(ADD_FAILURE, "no archive is being written");
  write(*writer, item, content->view());
}

BatchItem BatchZipStorage::dequeue() {
  QIRVO_DEBUG("Dequeue");
  if (!hasNext()) fail(READ_FAILURE, "there is no entry #" + std::to_string(getCrtSequence() - 1));
  BatchItem item = read(narrow<std::size_t>(getCrtSequence() - 1), "An error occured while reading unzipping entries");
  item.setBatchId(m_Name);
  return item;
}

// The batch name may come from outside, and must name neither another folder nor, cut at a NUL or escaped alike,
// another batch.
std::string BatchZipStorage::tempPath() const {
  const std::string escaped = StringUtil::Replace(m_Name, "%", "%25");
  return "tempBatch" + StringUtil::Replace(StringUtil::Replace(escaped, "/", "%2F"), {"\0", 1}, "%00");
}

void BatchZipStorage::finishWriting() {
  if (const auto file = std::exchange(m_TempFile, nullptr)) file->finish();
}

}  // namespace Qirvo
