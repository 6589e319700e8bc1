#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "BaseExport.h"
#include "BatchManager/Storages/BatchZipStorageBase.h"
#include "BatchManager/Zip/ZipWriter.h"

namespace Qirvo {

/// Keeps a batch as a zip archive in memory. Copies are independent.
///   Writing: open, enqueue each item, getBuffer, close.
///   Reading: setBuffer, open, dequeue until an item is the last, close.
class QIRVO_BASE_API BatchZipArchiveStorage : public BatchZipStorageBase {
 public:
  /// Takes a copy of an archive in place of the one held.
  void setBuffer(const unsigned char* bytes, std::size_t size);
  /// Finishes the archive being written, and returns the one held in a buffer that the caller owns.
  ManagedBuffer* getBuffer();

  /// Has the first entry whose name contains the text, if there is one, read before the other unread ones.
  void setDequeFirst(const std::string& text);
  bool isDequeFirst() const { return m_First.has_value(); }

  /// Opening for writing starts an empty archive.
  void open(const std::string& name, int mode) override;
  /// Discards the archive.
  void close(const std::string& name) override;

  /// Takes an item of any payload type.
  void enqueue(BatchResolution& resolution) override;
  BatchItem dequeue() override;

 private:
  void rewind();
  void discard();
  void finishWriting();
  std::size_t nextIndex();

  std::string m_Archive;
  std::optional<ZipWriter> m_Writer;
  std::optional<std::size_t> m_First;
  std::vector<bool> m_WasRead;
  std::size_t m_NextInOrder = 0;
};

}  // namespace Qirvo
