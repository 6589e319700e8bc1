#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>

#include "BaseExport.h"
#include "CopyableAtomic.h"
#include "WorkItemPool.h"
#include "WorkerThread.h"

namespace Qirvo {

/// Looks for new work on a thread of its own, and reports each finding to a pool or to a callback.
/// One owner configures, starts and stops it. Callbacks run on the scan thread and must not stop their own watcher.
/// A copy has the same settings and is stopped, and so is a watcher that was assigned to.
class QIRVO_BASE_API AbstractWatcher {
 public:
  /// One finding. It does not own its payload: whoever consumes the notification disposes of that.
  class NotificationObject {
   public:
    /// Only the database watcher tells the types apart.
    enum NotificationType : int { DEFAULT_TYPE = 0, ALTERNATE_TYPE = 1 };

    NotificationObject(std::string id, std::string groupId, std::size_t size, NotificationType type = DEFAULT_TYPE)
        : NotificationObject(std::move(id), nullptr, std::move(groupId), size, type) {}
    NotificationObject(std::string id, void* object, std::string groupId, std::size_t size, NotificationType type)
        : m_Id(std::move(id)), m_GroupId(std::move(groupId)), m_Size(size), m_Object(object), m_Type(type) {}

    /// A message id, a row id or a path.
    std::string getObjectId() const { return m_Id; }
    std::string getObjectGroupId() const { return m_GroupId; }
    std::size_t getObjectSize() const { return m_Size; }
    /// The payload, or null.
    void* getObject() const { return m_Object; }
    NotificationType getObjectType() const { return m_Type; }

   private:
    std::string m_Id;
    std::string m_GroupId;
    std::size_t m_Size;
    void* m_Object;
    NotificationType m_Type;
  };

  using NotificationPool = WorkItemPool<NotificationObject>;
  /// The notification lives only during the call.
  using Callback = void (*)(const NotificationObject*);
  using IdleCallback = void (*)();

  virtual ~AbstractWatcher() = default;

  /// The pool must outlive the scan.
  void setNotificationPool(NotificationPool* pool) { m_NotificationPool = pool; }
  void setCallback(Callback callback) { m_Callback = callback; }
  void setIdleCallback(IdleCallback callback, unsigned int timeoutSeconds);
  void setNotificationType(NotificationObject::NotificationType type) { m_NotificationType = type; }
  /// A sum of the option bits that each kind of watcher defines. A running scan uses them from its next finding on.
  void setWatchOptions(int options) { m_WatchOptions = options; }

  /// Starts the scan thread, or wakes it from any pause and waits for it to end. A watcher whose scan ended by itself
  /// counts as enabled until it is disabled. Throws std::runtime_error when no thread can be created.
  void setEnableRaisingEvents(bool enable);
  /// Waits for the scan to end by itself.
  void waitForExit() { m_Scan.thread.join(); }
  /// The null handle when there is no scan thread.
  pthread_t getThreadId() const { return m_Scan.thread.handle(); }

 protected:
  using Notification = WorkItem<NotificationObject>;

  explicit AbstractWatcher(NotificationPool* pool) : m_NotificationPool(pool) {}
  explicit AbstractWatcher(Callback callback) : m_Callback(callback) {}
  AbstractWatcher(const AbstractWatcher&) = default;
  AbstractWatcher& operator=(const AbstractWatcher&) = default;

  /// The body of the scan thread, which scans while isEnabled. An exception ends the scan and is published.
  /// The destructor of the class that defines it calls stopScan, since the scan uses that class's members.
  virtual void internalScan() = 0;
  void stopScan() noexcept;

  bool isEnabled() const { return m_Scan.enabled; }
  /// Enabled, and without a pool that is shutting down.
  bool shouldScan() const;
  bool hasOption(int bit) const { return (m_WatchOptions & bit) != 0; }

  /// Changes a member that the scan reads, with the scan stopped for that moment.
  template <class T>
  void changeWhileStopped(T& member, T value) {
    const bool wasEnabled = isEnabled();
    setEnableRaisingEvents(false);
    member = std::move(value);
    setEnableRaisingEvents(wasEnabled);
  }

  /// Adds the notification to the pool, waiting for room. False when the watcher was stopped during that wait.
  static bool addToPool(NotificationPool& pool, const Notification& notification);
  static void traceWaitForPool();
  /// The local time with which the trace line of a pass begins.
  static std::string passTime();

 private:
  /// The thread is no part of a watcher's value. Declared first, so that an assignment stops it before all else.
  struct Scan {
    Scan() = default;
    Scan(const Scan& /*other*/) {}
    Scan& operator=(const Scan& other) {
      if (this != &other) stop();
      return *this;
    }
    ~Scan() = default;

    void stop() {
      enabled = false;
      thread.stop();
    }

    std::atomic<bool> enabled{false};
    WorkerThread thread;
  };

  void startScan();
  static void ScanInNewThread(AbstractWatcher& watcher);

  Scan m_Scan;
  CopyableAtomic<int> m_WatchOptions;

 protected:
  CopyableAtomic<NotificationPool*> m_NotificationPool;
  CopyableAtomic<Callback> m_Callback;
  CopyableAtomic<IdleCallback> m_IdleCallback;
  CopyableAtomic<unsigned int> m_IdleTimeout;
  CopyableAtomic<NotificationObject::NotificationType> m_NotificationType;
};

}  // namespace Qirvo
