#pragma once

#include <gmock/gmock.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "AbstractWatcher.h"
#include "InstrumentedObject.h"
#include "LogManager.h"
#include "Sandbox.h"
#include "StringUtil.h"
#include "Waiting.h"

namespace Qirvo::Testing {

using Notification = AbstractWatcher::NotificationObject;
using NotificationPool = AbstractWatcher::NotificationPool;

inline constexpr char WAIT_FOR_POOL[] = "Waiting on notification pool to allow inserts";

/// A list that another thread adds to.
template <class T>
class Received {
 public:
  void add(const T& item) {
    const std::lock_guard lock{m_Mutex};
    m_Items.push_back(item);
  }
  std::vector<T> all() const {
    const std::lock_guard lock{m_Mutex};
    return m_Items;
  }
  [[nodiscard]] bool reaches(std::size_t count) const {
    return eventually([&] { return all().size() >= count; });
  }

 private:
  mutable std::mutex m_Mutex;
  std::vector<T> m_Items;
};

/// A list that a watcher's callbacks add to. They are plain functions, so they reach it through current(). One exists
/// at a time; make it before the watcher, so that it outlives the watcher's thread.
template <class T>
class ReceivedByCallbacks : public Received<T> {
 public:
  ReceivedByCallbacks() { s_Current = this; }
  ReceivedByCallbacks(const ReceivedByCallbacks&) = delete;
  ReceivedByCallbacks& operator=(const ReceivedByCallbacks&) = delete;
  ~ReceivedByCallbacks() { s_Current = nullptr; }

  static Received<T>& current() { return *s_Current; }

 private:
  static inline ReceivedByCallbacks* s_Current = nullptr;
};

/// The events that are published while it lives.
class PublishedEvents : public Received<AppException> {
 public:
  PublishedEvents() { LogManager::Register(new Publisher{*this}); }
  ~PublishedEvents() { LogManager::Initialize({}, false); }

 private:
  struct Publisher : AbstractLogPublisher {
    explicit Publisher(PublishedEvents& list) : events(list) {}
    void Publish(const AppException& event) override { events.add(event); }

    PublishedEvents& events;
  };
};

/// The pool's next notification. Throws WorkPoolEmpty when none comes.
inline Notification next(NotificationPool& pool) {
  EXPECT_TRUE(eventually([&] { return pool.getSize() > 0; }));
  return *pool.getPoolItem(false).get();
}

[[nodiscard]] inline bool eventuallyTraced(const std::string& text, std::size_t times = 1) {
  return eventually([&] { return timesTraced(text) >= times; });
}

/// The value of an object's only counter, as a supervisor sees it.
inline long counterOf(const InstrumentedObject& object) {
  InstrumentedObject::Instance.registerCounter("watcher", "", &object);
  const std::string snapshot = InstrumentedObject::Collect();
  InstrumentedObject::RemoveAllCounters();
  return StringUtil::ParseLong(StringUtil::FindBetween(snapshot, "_DEPTH\">", "<"));
}

/// Stops a watcher that is in a pause of 30 seconds, or in a wait without end.
inline void expectPromptStop(AbstractWatcher& watcher) {
  const auto start = std::chrono::steady_clock::now();
  watcher.setEnableRaisingEvents(false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds{20});
}

}  // namespace Qirvo::Testing
