#pragma once

#include <string>

namespace Qirvo {

/// One service of the configuration database, and what was last heard of it.
struct ServiceState {
  static constexpr int STOPPED = 1;
  static constexpr int RUNNING = 3;

  int state = STOPPED;  ///< other values come only from the database
  long long lastHeartbeat = 0;
  std::string name = "nVLUnk00";
  std::string sessionId;
  long serviceId = -1;
  long heartbeatInterval = 30;  ///< seconds; 0 or less turns the check off
  bool unwritten = false;       ///< the database has yet to learn of the state or the session

  /// Whether it has been silent for longer than its interval without counting as stopped.
  bool isOverdue(long long now) const;

  /// "Stopped", "Running", or the number of any other state.
  static std::string StateToString(int state);
  std::string ToString() const;
};

}  // namespace Qirvo
