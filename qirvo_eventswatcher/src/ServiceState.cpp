/*
 * Judges from stored times whether a service has gone silent, and turns its state into text for
 * traces.
 */
#include "ServiceState.h"

#include "TimeUtil.h"

namespace Qirvo {

bool ServiceState::isOverdue(long long now) const {
  // The comparison is strict: with an interval of 30, a heartbeat at 100 is in time at 130 and
  // overdue at 131.
  return heartbeatInterval > 0 && state != STOPPED && now - lastHeartbeat > heartbeatInterval;
}

std::string ServiceState::StateToString(int state) {
  switch (state) {
    case STOPPED: return "Stopped";
    case RUNNING: return "Running";
    default: return std::to_string(state);
  }
}

std::string ServiceState::ToString() const {
  std::string text = "Service [" + name + "] with id [" + std::to_string(serviceId) + "] is " + StateToString(state) +
                     ". Last heartbeat was on " + TimeUtil::Get("%d/%m/%Y %H:%M:%S", 19, &lastHeartbeat);
  if (state == RUNNING) text += ". Last session id is [" + sessionId + "]";
  return text;
}

}  // namespace Qirvo
