#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "EventsWatcherDbOp.h"
#include "ServiceState.h"

namespace Qirvo {

/// The services of the configuration database by the session id of their latest run. A change takes effect here at
/// once; if the database does not take it then, it is written later. Thread-safe.
class ServiceStateMap {
 public:
  explicit ServiceStateMap(EventsWatcherDbOp& databases) : m_Databases(databases) {}

  /// Reads the services, each as if it had just sent a heartbeat.
  void load();

  std::optional<ServiceState> find(const std::string& sessionId) const;

  /// Sets the state of the session's service. Given a name, that service first moves to the session.
  /// Throws DatabaseOutage, or std::runtime_error for an unknown service and for a refused update.
  void UpdateServiceState(const std::string& name, const std::string& sessionId, int state);

  /// Marks the overdue services as stopped, then does as writePending.
  void checkHeartbeats();
  /// Tries again to write the changes that the database has not taken. Failures are only traced.
  void writePending();

 private:
  ServiceState& bySession(const std::string& sessionId);
  ServiceState& moveToSession(const std::string& name, const std::string& sessionId);
  ServiceState& rekey(const std::string& from, const std::string& to);
  void write(ServiceState& service);

  EventsWatcherDbOp& m_Databases;
  mutable std::mutex m_StatusSyncMutex;  // held across a write, so that the database sees changes in their order
  std::map<std::string, ServiceState> m_StateMap;
};

}  // namespace Qirvo
