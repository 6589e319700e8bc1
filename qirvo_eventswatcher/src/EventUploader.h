#pragma once

#include <string>

#include "AppException.h"
#include "EventsWatcherDbOp.h"
#include "ServiceStateMap.h"

namespace Qirvo {

/// Stores events, and keeps the services' states and versions in step with their management events. Thread-safe.
class EventUploader {
 public:
  static constexpr char REGISTER[] = "Register";
  static constexpr char UNREGISTER[] = "Unregister";
  static constexpr char PERFORMANCE[] = "Performance";
  static constexpr char TRACKING[] = "Tracking";
  static constexpr char SERVICE_NAME[] = "ServiceName";
  static constexpr char VERSION[] = "Version";
  static constexpr char NAME[] = "Name";

  /// The session id is the events watcher's own.
  EventUploader(EventsWatcherDbOp& databases, ServiceStateMap& services, std::string sessionId);

  /// Performance and tracking reports are not stored. A management event that cannot be acted on is stored as an
  /// error or a warning of the watcher's own. Throws DatabaseOutage, or the event database's refusal of the data.
  void Upload(const AppException& event);

  const std::string& sessionId() const { return m_SessionId; }

 private:
  void manage(const AppException& event);
  void registerService(const AppException& event);
  void updateVersion(const std::string& serviceName, const AppException& event);
  /// False when an error was stored in the event's place.
  bool updateState(const std::string& serviceName, const AppException& event, int state);
  void reportUnknownSender(AppException event);

  void storeAs(AppException event, const std::string& message);
  void storeOwn(AppException event);
  void store(const AppException& event);

  EventsWatcherDbOp& m_Databases;
  ServiceStateMap& m_Services;
  std::string m_SessionId;
};

}  // namespace Qirvo
