#pragma once

#include <memory>
#include <stdexcept>
#include <thread>

#include "TraceLog.h"

namespace Qirvo {

/// Shared owner of one heap object; the last holder to let go deletes it.
/// Each thread uses its own copy of the holder.
template <class T>
class WorkItem {
 public:
  WorkItem() = default;
  /// Takes ownership of the item, which may be null.
  explicit WorkItem(T* item) : m_Item(item, &destroy) {}
  explicit WorkItem(std::unique_ptr<T> item) : WorkItem(item.release()) {}

  /// Throws std::runtime_error when this holder is empty.
  T* get() const {
    if (m_Item.use_count() == 0) throw std::runtime_error("Item not created.");
    return m_Item.get();
  }

  /// Drops this holder's share and leaves it empty.
  void release() { m_Item.reset(); }

  /// The thread that created the item.
  std::thread::id getOwnerThread() const { return m_Owner; }

 private:
  static void destroy(T* item) noexcept {
    try {
      delete item;
    } catch (...) {
      QIRVO_TRACE_LOG("Item already deleted");
    }
  }

  std::shared_ptr<T> m_Item;
  std::thread::id m_Owner = std::this_thread::get_id();
};

}  // namespace Qirvo
