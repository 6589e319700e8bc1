#pragma once

#include <pthread.h>

#include <exception>
#include <string>

#include "AbstractLogPublisher.h"
#include "AppException.h"
#include "LogExport.h"
#include "NameValueCollection.h"

namespace Qirvo {

/// Hands the events of the whole process to the publishers that accept their type. An event that none of them took
/// goes to the default publisher, which is standard error until another is set. Thread-safe.
class QIRVO_LOG_API LogManager {
 public:
  LogManager() = delete;

  /// Replaces the registered publishers by those that the "Log." settings name; problems are published as events.
  /// When threaded, one thread of the manager calls the publishers, and a thread with ten events queued waits.
  static void Initialize(const NameValueCollection& config, bool threaded);
  /// Takes ownership of the publisher. Null is ignored.
  static void Register(AbstractLogPublisher* publisher, bool isDefault = false);
  /// Delivers the queued events, deletes the publishers and turns trace output off. Later events are dropped.
  /// Runs by itself when the process exits.
  static void Terminate();

  /// Sets the event's Pid to the session id and, if it has no correlation id, gives it the calling thread's.
  /// Unless the manager is threaded, that changes the caller's event. Never throws.
  static void Publish(const AppException& event);
  static void Publish(const std::string& message, EventType::EventTypeEnum type = EventType::Error);
  static void Publish(const std::exception& error, EventType::EventTypeEnum type, const std::string& message = {});

  static void setSessionId(const std::string& id);
  /// Sets the correlation id of the calling thread.
  static void setCorrelationId(const std::string& id);

  static bool isInitialized();
  /// The null handle unless the manager is threaded.
  static pthread_t getPublisherThreadId();
  static bool isPublisherThreadRunning();

 private:
  class Instance;

  static Instance& instance();
};

}  // namespace Qirvo
