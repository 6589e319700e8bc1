/*
 * Takes events from any thread and passes them to the publishers, either directly on the calling
 * thread or through a pool that one publisher thread empties. Whether a pool is set decides the
 * route, and an event that the pool does not take is delivered directly. The correlation id
 * belongs to the calling thread and is added before queueing, while the session id is shared and
 * added at delivery. Terminate stops the thread before it clears the publishers, so they are still
 * there for queued events.
 */
#include "LogManager.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "PublisherList.h"
#include "PublisherSettings.h"
#include "ThisThread.h"
#include "ThreadSpecific.h"
#include "Trace.h"
#include "TypeName.h"
#include "WorkItemPool.h"
#include "WorkerThread.h"

namespace Qirvo {
namespace {

using namespace std::chrono_literals;
using EventsPool = WorkItemPool<AppException>;

[[maybe_unused]] const bool announced = announceThreadKeys("correlation");

ThreadSpecific<std::string> correlationId;

// Registered when the program sets up its publishers rather than at load, so that it runs before the static objects
// of the libraries that those publishers live in are destroyed.
void terminateAtExit() { [[maybe_unused]] static const int registered = std::atexit(LogManager::Terminate); }

}  // namespace

class LogManager::Instance {
 public:
  PublisherList publishers;
  WorkerThread publisherThread;
  // True from the start, so Terminate also does its work in a program that registers publishers
  // without calling Initialize.
  std::atomic<bool> initialized{true};

  void setThreaded(bool threaded) {
    const std::lock_guard lock{m_ModeMutex};
    // The pool's presence is the mode. This test also guarantees that stopThread finds a pool to
    // stop.
    if (threaded == (eventsPool() != nullptr)) return;
    threaded ? startThread() : stopThread();
  }

  void setSessionId(const std::string& id) {
    const std::lock_guard lock{m_Mutex};
    m_SessionId = id;
  }

  void publish(const AppException& event) {
    // The shared pointer keeps the pool alive during this call, even if another thread switches
    // the mode meanwhile.
    if (const auto pool = eventsPool(); pool && enqueue(*pool, event)) return;
    correlate(event);
    dispatch(event);
  }

 private:
  static void correlate(const AppException& event) {
    const std::string* id = correlationId.find();
    // An id that the event already carries is kept.
    if (id && !id->empty() && event.m_CorrelationId == Collaboration::EmptyGuid()) event.m_CorrelationId = *id;
  }

  static bool enqueue(EventsPool& pool, const AppException& event) {
    // The publisher thread works on a copy, because the caller's event may be gone by the time its
    // turn comes.
    const WorkItem<AppException> copy{std::make_unique<AppException>(event)};
    // Must happen on the calling thread: the publisher thread would look up its own correlation
    // id.
    correlate(*copy.get());
    try {
      return pool.addPoolItem(event.getCorrelationId(), copy);
    } catch (const WorkPoolShutdown&) {
      // The pool was shut down after publish had fetched it. False makes publish deliver the event
      // itself.
      return false;
    }
  }

  void dispatch(const AppException& event) {
    std::unique_lock lock{m_Mutex};
    if (event.m_Pid != m_SessionId) event.m_Pid = m_SessionId;
    // Publishers run without the lock. A publisher that publishes an event itself would otherwise
    // block on this mutex, and a slow one would hold up other threads.
    lock.unlock();
    publishers.dispatch(event);
  }

  std::shared_ptr<EventsPool> eventsPool() {
    const std::lock_guard lock{m_Mutex};
    return m_EventsPool;
  }

  std::shared_ptr<EventsPool> exchangeEventsPool(std::shared_ptr<EventsPool> pool) {
    const std::lock_guard lock{m_Mutex};
    return std::exchange(m_EventsPool, std::move(pool));
  }

  void startThread() {
    QIRVO_DEBUG("Starting threaded LogPublisher... ");
    const auto pool = std::make_shared<EventsPool>();
    try {
      // The thread holds its own reference to the pool, so the pool outlives its removal in
      // stopThread.
      publisherThread.start([this, pool] { publishFrom(*pool); });
      // Set only once the thread runs. If the start fails, no pool is set and events continue to
      // be delivered on the calling thread.
      exchangeEventsPool(pool);
    } catch (const std::system_error& error) {
      QIRVO_TRACE("Unable to create publisher thread. [" << error.code().message() << "]");
    }
  }

  void stopThread() {
    // Taking the pool away first sends later events straight to the publishers, so the queue can
    // run empty.
    const auto pool = exchangeEventsPool(nullptr);
    QIRVO_DEBUG("Stopping threaded LogPublisher... ");
    pool->waitEmpty();
    QIRVO_DEBUG("Pool empty or timed out... ");
    // The stop request comes before the shutdown, so the loop in publishFrom ends whether it next
    // tests the flag or gets the shutdown exception from the pool. Joining before either could
    // wait forever.
    publisherThread.requestStop();
    pool->shutdownPool();
    publisherThread.join();
    QIRVO_DEBUG("Threaded LogPublisher was stopped.");
  }

  void publishFrom(EventsPool& pool) {
    while (!ThisThread::StopRequested()) {
      QIRVO_DEBUG("EventsPublisher pool watcher [" << ThisThread::Id() << "] waiting for events in pool");
      try {
        // The item taken from the pool lives until the end of this statement, and so does the
        // event while the publishers use it.
        dispatch(*pool.getPoolItem().get());
      } catch (const WorkPoolShutdown& shutdown) {
        QIRVO_TRACE("Shutting down... closing [" << shutdown.what() << "]");
        break;
      } catch (const std::exception& error) {
        QIRVO_TRACE(typeName(error) << " exception encountered by events publisher thread [" << error.what() << "]");
        // The failed event is not put back. The pause keeps a lasting fault from filling the trace
        // without a break.
        ThisThread::Pause(10s);
      }
    }
    QIRVO_DEBUG("Exiting with [" << pool.getSize() << "] items in pool");
  }

  std::mutex m_ModeMutex;  // held while the thread starts or stops, so the thread itself never takes it
  std::mutex m_Mutex;      // guards the two members below
  std::shared_ptr<EventsPool> m_EventsPool;
  std::string m_SessionId;
};

LogManager::Instance& LogManager::instance() {
  // Never destroyed, since threads may publish while the process exits.
  static Instance& manager = *new Instance;
  return manager;
}

void LogManager::Initialize(const NameValueCollection& config, bool threaded) {
  QIRVO_DEBUG("LogManager init [" << threaded << "]");
  terminateAtExit();
  Instance& manager = instance();
  manager.initialized = true;
  manager.setThreaded(threaded);
  manager.publishers.clearRegistered();
  // The default publisher has to exist before the settings are read, because problems with them
  // are published as events.
  manager.publishers.ensureDefault();
  addConfiguredPublishers(config, manager.publishers, [](const AppException& problem) { Publish(problem); });
  QIRVO_DEBUG("LogManager Initialize End");
}

void LogManager::Register(AbstractLogPublisher* publisher, bool isDefault) {
  // Ownership starts here, so the publisher is also deleted if one of the calls below throws.
  PublisherList::PublisherPtr owned{publisher};
  if (!owned) return;
  terminateAtExit();
  if (isDefault) {
    instance().publishers.setDefault(std::move(owned));
  } else {
    instance().publishers.add(std::move(owned));
  }
}

void LogManager::Terminate() {
  Instance& manager = instance();
  // The exchange lets only one caller through, so the exit handler does nothing after an explicit
  // call unless Initialize ran in between.
  if (!manager.initialized.exchange(false)) return;
  manager.setThreaded(false);
  manager.publishers.clearAll();
  // Comes last, because stopping the thread still writes trace lines.
  FileOutputter::setTerminated(true);
}

// Failures of direct delivery end here in the trace; those on the publisher thread are caught in
// publishFrom.
void LogManager::Publish(const AppException& event) {
  try {
    instance().publish(event);
  } catch (const std::exception& error) {
    QIRVO_TRACE("Unable to publish event [" << event.getMessage() << "] : " << error.what());
  }
}

void LogManager::Publish(const std::string& message, EventType::EventTypeEnum type) {
  Publish(AppException{message, type});
}

void LogManager::Publish(const std::exception& error, EventType::EventTypeEnum type, const std::string& message) {
  Publish(AppException{message, error, type});
}

void LogManager::setSessionId(const std::string& id) { instance().setSessionId(id); }

// Applies to events that this thread publishes from now on. Queued copies keep the id they were
// given.
void LogManager::setCorrelationId(const std::string& id) { correlationId.get() = id; }

bool LogManager::isInitialized() { return instance().initialized; }

pthread_t LogManager::getPublisherThreadId() { return instance().publisherThread.handle(); }

bool LogManager::isPublisherThreadRunning() { return instance().publisherThread.isRunning(); }

}  // namespace Qirvo
