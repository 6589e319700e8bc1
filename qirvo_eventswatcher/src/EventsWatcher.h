#pragma once

#include <string>

#include "AppSettings.h"
#include "EventProcessor.h"
#include "EventUploader.h"
#include "EventsWatcherDbOp.h"
#include "InstrumentedObject.h"
#include "ServiceStateMap.h"
#include "WorkerThread.h"

/// The service: moves the events of the event queue into the database, and watches over the services' heartbeats.
/// The main thread makes the only one, and starts and stops it once.
class EventsWatcher : public Qirvo::InstrumentedObject {
 public:
  /// Also sets up the trace files and the event publishers of the whole process. Connects to nothing.
  /// Throws when the configuration is unreadable or unusable.
  explicit EventsWatcher(const std::string& configFile);
  EventsWatcher(const EventsWatcher&) = delete;
  EventsWatcher& operator=(const EventsWatcher&) = delete;
  ~EventsWatcher() override;

  /// Reads the services, registers itself and starts its threads. Throws when a database cannot be reached or the
  /// services cannot be read; a broker that is down is waited for.
  void Start();
  /// Unregisters itself, if the databases allow, and ends its threads.
  void Stop();

  const Qirvo::WorkerThread& processingThread() const { return m_ProcessingThread; }
  const Qirvo::WorkerThread& heartbeatThread() const { return m_HeartbeatThread; }

 private:
  explicit EventsWatcher(const Qirvo::AppSettings& settings);

  void registerCounters();
  void announce(const char* message, const Qirvo::NameValueCollection& info);
  void requestStop();
  void HeartbeatMonitor();
  void ProcessingThread();

  std::string m_SessionId;
  Qirvo::EventsWatcherDbOp m_Databases;
  Qirvo::ServiceStateMap m_Services{m_Databases};
  Qirvo::EventUploader m_Uploader{m_Databases, m_Services, m_SessionId};
  Qirvo::EventProcessor m_Processor;

  // Last, so that they end before anything they use.
  Qirvo::WorkerThread m_HeartbeatThread;
  Qirvo::WorkerThread m_ProcessingThread;
};
