#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "BaseExport.h"
#include "BatchManager/Storages/BatchZipStorageBase.h"

namespace Qirvo {

/// Reads a zip archive from memory, and writes one into the file "tempBatch<name>" of the working folder.
///   Writing: open, enqueue each item, close, getBuffer, removeTemp.
///   Reading: setBuffer, open, dequeue until an item is the last, close.
/// Copies share the file being written; the last of them finishes it, unless one has closed it.
class QIRVO_BASE_API BatchZipStorage : public BatchZipStorageBase {
 public:
  /// Takes a copy of the archive to read.
  void setBuffer(const unsigned char* bytes, std::size_t size);
  /// Finishes the file if that is still to do, and returns its content in a buffer that the caller owns.
  ManagedBuffer* getBuffer();
  /// Deletes the file. A failure is only traced.
  void removeTemp();

  /// Opening for writing creates the file. In its name, a "/" of the batch name is written as "%2F" and a "%" as "%25".
  void open(const std::string& name, int mode) override;
  /// Finishes the file being written. When that fails, it throws and leaves no file.
  void close(const std::string& name) override;

  /// Takes only binary items.
  void enqueue(BatchResolution& resolution) override;
  BatchItem dequeue() override;

 private:
  class TempFile;

  std::string tempPath() const;
  void finishWriting();

  std::string m_Name;
  std::shared_ptr<TempFile> m_TempFile;
};

}  // namespace Qirvo
