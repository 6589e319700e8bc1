#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>

#include "ScopedLock.h"
#include "ThisThread.h"
#include "TraceLog.h"
#include "TypeName.h"
#include "UtilsExport.h"
#include "WorkItem.h"

namespace Qirvo {

class QIRVO_UTILS_API WorkPoolEmpty : public std::runtime_error {
 public:
  explicit WorkPoolEmpty(const std::string& message = "Work pool empty") : std::runtime_error(message) {}
};

class QIRVO_UTILS_API WorkPoolShutdown : public std::runtime_error {
 public:
  explicit WorkPoolShutdown(const std::string& message = "Work pool shutting down") : std::runtime_error(message) {}
};

/// Hands items from producer threads to consumer threads, oldest first. A producer may have only so many items
/// queued, ten unless it sets another limit, and waits when it has reached that.
/// Thread-safe. Shut the pool down and join its users before destroying it.
template <class T>
class WorkItemPool {
 public:
  /// Queues the item, waiting while the calling thread is at its limit. Returns false, with nothing queued, when a
  /// stop is requested through the token during that wait. Throws WorkPoolShutdown once the pool is shut down.
  bool addPoolItem(const std::string& id, const WorkItem<T>& item, const std::stop_token& stop = {}) {
    Lock state = lock();
    return add(state, id, item, stop);
  }

  /// As addPoolItem, but adds nothing, and returns false, while an item with this id is queued.
  bool addUniquePoolItem(const std::string& id, const WorkItem<T>& item, const std::stop_token& stop = {}) {
    Lock state = lock();
    return std::ranges::find(state->queue, id, &Entry::id) == state->queue.end() && add(state, id, item, stop);
  }

  /// Takes the oldest item. An empty pool throws WorkPoolShutdown when it is shut down, else WorkPoolEmpty when the
  /// caller does not want to wait. A consumer that is waiting at the shutdown gets WorkPoolShutdown. Every failure but
  /// the shutdown is also written to standard error.
  WorkItem<T> getPoolItem(bool wait = true) {
    try {
      return take(wait);
    } catch (const WorkPoolShutdown&) {
      // The shutdown is how consumers are told to end: no failure, and no line on a program's standard error.
      throw;
    } catch (const std::exception& error) {
      QIRVO_TRACE_LOG("A [" << typeName(error) << "] has occured [" << error.what()
                            << "] while removing item from pool");
      throw;
    }
  }

  std::size_t getSize() const { return lock()->queue.size(); }

  /// Returns when the pool is empty, or after 30 seconds in which nothing was taken.
  void waitEmpty() {
    Lock state = lock();
    while (!state->queue.empty()) {
      if (m_ItemTaken.wait_for(state, Internal::waitLength(std::chrono::seconds{30})) == std::cv_status::timeout) break;
    }
  }

  /// Wakes every waiting thread. Items already queued can still be taken.
  void shutdownPool() {
    const Lock state = lock();
    m_ShuttingDown = true;
    m_ItemAdded.notify_all();
    m_ItemTaken.notify_all();
  }

  bool isShuttingDown() const { return m_ShuttingDown; }

  /// Sets how many items the calling thread may have queued.
  void setMaxReserve(int limit) {
    const Lock state = lock();
    Producer& producer = state->producers[std::this_thread::get_id()];
    producer.serial = ThisThread::Serial();
    producer.limit = static_cast<unsigned>(limit);
  }

 private:
  static constexpr unsigned DEFAULT_LIMIT = 10;
  static constexpr int BRIEF_WATCH_LOOKS = 64;

  struct Producer {
    std::uint64_t serial = 0;  // tells a thread from an earlier one with the same id
    unsigned limit = DEFAULT_LIMIT;
    unsigned queued = 0;
  };

  struct Entry {
    std::string id;
    WorkItem<T> item;
    Producer* producer;
  };

  struct State {
    std::deque<Entry> queue;
    std::map<std::thread::id, Producer> producers;
  };

  using Lock = ScopedLock<State>;

  Lock lock() const { return {&m_State, &m_Mutex}; }

  bool add(Lock& state, const std::string& id, const WorkItem<T>& item, const std::stop_token& stop) {
    Producer& producer = state->producers[std::this_thread::get_id()];
    if (!reserve(state, producer, stop)) return false;
    state->queue.push_back({id, item, &producer});
    ++producer.queued;
    m_Queued.store(state->queue.size(), std::memory_order_release);
    m_ItemAdded.notify_one();
    return true;
  }

  bool reserve(Lock& state, Producer& producer, const std::stop_token& stop) {
    // A thread's first item is always admitted, even after the shutdown.
    if (producer.serial != ThisThread::Serial()) {
      producer.serial = ThisThread::Serial();
      producer.limit = DEFAULT_LIMIT;
      return true;
    }
    const bool ready =
        m_ItemTaken.wait(state, stop, [&] { return m_ShuttingDown || producer.queued < producer.limit; });
    if (m_ShuttingDown) throw WorkPoolShutdown{};
    return ready;
  }

  WorkItem<T> take(bool wait) {
    if (wait) watchBriefly();
    Lock state = lock();
    if (state->queue.empty()) {
      if (!wait && !m_ShuttingDown) throw WorkPoolEmpty{};
      m_ItemAdded.wait(state, [&] { return m_ShuttingDown || !state->queue.empty(); });
      if (m_ShuttingDown) throw WorkPoolShutdown{};
    }
    Entry entry = std::move(state->queue.front());
    state->queue.pop_front();
    --entry.producer->queued;
    m_Queued.store(state->queue.size(), std::memory_order_release);
    m_ItemTaken.notify_all();
    return std::move(entry.item);
  }

  /// A producer at work adds its next item within microseconds. A consumer that watches for it that long, before it
  /// goes to sleep on the empty pool, spares the producer the wake-up call and itself the sleep.
  void watchBriefly() const {
    for (int look = 0; look < BRIEF_WATCH_LOOKS; ++look) {
      if (m_Queued.load(std::memory_order_acquire) > 0 || m_ShuttingDown) return;
      std::this_thread::yield();
    }
  }

  mutable std::mutex m_Mutex;
  mutable State m_State;
  std::atomic<bool> m_ShuttingDown{false};
  /// The length of the queue, for a look without the lock.
  std::atomic<std::size_t> m_Queued{0};
  std::condition_variable m_ItemAdded;
  std::condition_variable_any m_ItemTaken;
};

}  // namespace Qirvo
