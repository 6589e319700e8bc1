#pragma once

#include <cstddef>
#include <string>

#include "BaseExport.h"
#include "BatchManager/BatchResolution.h"

namespace Qirvo {

/// Where a batch is kept. A storage is used by one thread at a time and reports every failure by an exception.
class QIRVO_BASE_API BatchStorageBase {
 public:
  /// The bits of an open mode. They are not those of std::ios, and only the flat file looks beyond the first two.
  static constexpr int MODE_READ = 1;
  static constexpr int MODE_WRITE = 2;
  static constexpr int MODE_AT_END = 4;
  static constexpr int MODE_APPEND = 8;
  static constexpr int MODE_TRUNCATE = 16;
  static constexpr int MODE_BINARY = 32;

  virtual ~BatchStorageBase() = default;

  virtual void open(const std::string& name, int mode) = 0;
  virtual void close(const std::string& name) = 0;

  /// Stores the resolution's item, and may write the id it got back into it.
  virtual void enqueue(BatchResolution& resolution) = 0;
  /// The next item of the open batch.
  virtual BatchItem dequeue() = 0;

  /// These do nothing in a storage without transactions.
  virtual void commit() {}
  virtual void rollback() {}

  /// No storage counts its items.
  virtual long size() const { return 0; }
  /// Does nothing in a storage that reads whole items.
  virtual void setBufferSize(std::size_t /*size*/) {}

  /// Both are a default item.
  static BatchItem begin() { return BatchItem::first(); }
  static BatchItem end() { return BatchItem::first(); }
};

}  // namespace Qirvo
