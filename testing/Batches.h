#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BatchManager/Storages/BatchStorageBase.h"
#include "FileOutputter.h"

namespace Qirvo::Testing {

constexpr int READ = BatchStorageBase::MODE_READ;
constexpr int WRITE = BatchStorageBase::MODE_WRITE;

/// For tests that move so many items that the trace lines would take most of their time.
struct TraceOff {
  TraceOff() { FileOutputter::setTerminated(true); }
  ~TraceOff() { FileOutputter::setTerminated(false); }
};

inline BatchItem textItem(const std::string& text, const std::string& name = {}) {
  BatchItem item;
  item.setEyecatcher(name);
  item.setPayload(text);
  return item;
}

inline BatchItem binaryItem(std::string bytes, const std::string& name = {}) {
  const ManagedBuffer buffer{reinterpret_cast<unsigned char*>(bytes.data()), ManagedBuffer::REFERENCE, bytes.size()};
  BatchItem item;
  item.setEyecatcher(name);
  item.setBinPayload(&buffer);
  return item;
}

inline void enqueue(BatchStorageBase& storage, BatchItem item) {
  BatchResolution resolution{BatchResolution::Release, std::move(item)};
  storage.enqueue(resolution);
}

/// The items of the open batch, up to the one that is marked as the last.
inline std::vector<BatchItem> readAll(BatchStorageBase& storage) {
  std::vector<BatchItem> items;
  while (items.empty() || !items.back().isLast()) items.push_back(storage.dequeue());
  return items;
}

/// One field of each item, as in `each(items, &BatchItem::getPayload)`.
template <class Value>
std::vector<Value> each(const std::vector<BatchItem>& items, Value (BatchItem::*field)() const) {
  std::vector<Value> values;
  values.reserve(items.size());
  for (const BatchItem& item : items) values.push_back((item.*field)());
  return values;
}

/// The bytes of the archive that a zip storage has written.
template <class Storage>
std::string archiveOf(Storage& storage) {
  return std::unique_ptr<ManagedBuffer>(storage.getBuffer())->str();
}

/// Hands the archive to a zip storage and opens it for reading.
template <class Storage>
void openArchive(Storage& storage, std::string_view archive) {
  storage.setBuffer(reinterpret_cast<const unsigned char*>(archive.data()), archive.size());
  storage.open("received", READ);
}

}  // namespace Qirvo::Testing
