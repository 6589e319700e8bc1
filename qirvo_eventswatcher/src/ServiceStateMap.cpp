/*
 * Holds the services in memory and copies their changes to the database under one mutex. Loading
 * fills the map; an update finds its service by session, or by name and then rekeys it, sets the
 * state and writes at once. A change of state or session raises the service's unwritten flag,
 * which only a successful write clears, so whatever the database missed is found again by
 * writePending. The lookup helpers return references into the map and rely on the caller holding
 * the lock.
 */
#include "ServiceStateMap.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "Collaboration.h"
#include "Narrow.h"
#include "StringUtil.h"
#include "Trace.h"
#include "TraceAndThrow.h"

namespace Qirvo {
namespace {

DataColumnBase& requiredCell(const DataSet& rows, std::size_t row, const std::string& column) {
  DataColumnBase* cell = rows.getCellValue(row, column);
  if (!cell) QIRVO_TRACE_AND_THROW("Column [" + column + "] is missing from the result of GetServiceState");
  return *cell;
}

std::string sessionIdOf(const DataSet& rows, std::size_t row) {
  std::string id;
  try {
    // A missing column, an unreadable value and a blank one all leave the id empty, and the
    // service then gets a fresh GUID as its key.
    if (DataColumnBase* cell = rows.getCellValue(row, "SESSIONID")) id = StringUtil::Trim(cell->getString());
  } catch (const std::exception& error) {
    QIRVO_DEBUG("Ignoring the last session id [" << error.what() << "]");
  }
  return id.empty() ? Collaboration::GenerateGuid() : id;
}

ServiceState serviceOf(const DataSet& rows, std::size_t row, long long now) {
  return {.state = narrow<int>(requiredCell(rows, row, "STATUS").getLong()),
          .lastHeartbeat = now,
          .name = StringUtil::Trim(requiredCell(rows, row, "FRIENDLYNAME").getString()),
          .sessionId = sessionIdOf(rows, row),
          .serviceId = requiredCell(rows, row, "SERVICEID").getLong(),
          .heartbeatInterval = requiredCell(rows, row, "HEARTBEATINTERVAL").getLong()};
}

void change(ServiceState& service, int state) {
  // Setting the state it already has leaves the flag alone, so a repeated RUNNING costs no
  // database write, while an earlier pending change stays pending.
  if (std::exchange(service.state, state) != state) service.unwritten = true;
}

}  // namespace

void ServiceStateMap::load() {
  QIRVO_DEBUG("Reading last state ... ");
  const auto rows = m_Databases.GetServiceState();
  QIRVO_DEBUG("Read [" << rows->size() << "] services from service map");

  const long long now = std::time(nullptr);
  const std::lock_guard lock{m_StatusSyncMutex};
  for (std::size_t row = 0; row < rows->size(); ++row) {
    const ServiceState service = serviceOf(*rows, row, now);
    const auto entry = m_StateMap.emplace(service.sessionId, service).first;
    QIRVO_DEBUG(entry->second.ToString());
  }
}

std::optional<ServiceState> ServiceStateMap::find(const std::string& sessionId) const {
  const std::lock_guard lock{m_StatusSyncMutex};
  const auto entry = m_StateMap.find(sessionId);
  if (entry == m_StateMap.end()) return std::nullopt;
  return entry->second;
}

void ServiceStateMap::UpdateServiceState(const std::string& name, const std::string& sessionId, int state) {
  QIRVO_DEBUG("Requesting synchnonized access to statemap");
  const std::lock_guard lock{m_StatusSyncMutex};
  QIRVO_DEBUG("Synchnonized access aquired");

  ServiceState& service = name.empty() ? bySession(sessionId) : moveToSession(name, sessionId);
  if (state == ServiceState::RUNNING) service.lastHeartbeat = std::time(nullptr);
  change(service, state);
  try {
    write(service);
  } catch (const std::exception& error) {
    // An outage passes through unchanged so that callers can tell it from a refusal. In both cases
    // the new state stays in the map, flagged as unwritten.
    if (isOutage(error)) throw;
    QIRVO_TRACE_AND_THROW("Unable to update service state for service [" + service.name + "] [" + error.what() + "]");
  }
}

void ServiceStateMap::checkHeartbeats() {
  QIRVO_DEBUG("Requesting synchnonized access to statemap (HB)");
  std::unique_lock lock{m_StatusSyncMutex};
  QIRVO_DEBUG("Synchnonized access aquired (HB)");

  const long long now = std::time(nullptr);
  for (auto& [sessionId, service] : m_StateMap) {
    if (!service.isOverdue(now)) continue;
    change(service, ServiceState::STOPPED);
    QIRVO_TRACE("Service [" << service.name << "] failed to send performance report ( assumed dead ).");
  }
  // writePending locks the same non-recursive mutex, so holding it across the call would deadlock.
  lock.unlock();
  writePending();
}

void ServiceStateMap::writePending() {
  const std::lock_guard lock{m_StatusSyncMutex};
  for (auto& [sessionId, service] : m_StateMap) {
    try {
      write(service);
    } catch (const std::exception& error) {
      QIRVO_TRACE("!!!!!!!!!!!!!!!!!!!!!! Error in HBM");
      // An outage would fail the remaining writes as well, so the pass ends; after another kind of
      // error the next service still gets its turn.
      if (isOutage(error)) return;
    }
  }
}

ServiceState& ServiceStateMap::bySession(const std::string& sessionId) {
  const auto entry = m_StateMap.find(sessionId);
  if (entry == m_StateMap.end())
    QIRVO_TRACE_AND_THROW("SessionId [" + sessionId + "] doesn't match a registered service");
  return entry->second;
}

ServiceState& ServiceStateMap::moveToSession(const std::string& name, const std::string& sessionId) {
  const auto entry = std::ranges::find(m_StateMap, name, [](const auto& pair) { return pair.second.name; });
  if (entry == m_StateMap.end())
    QIRVO_TRACE_AND_THROW("Service with name [" + name + "] was not found in the database");
  if (entry->first == sessionId) {
    QIRVO_DEBUG("Service [" << name << "] has the same sessionId [" << sessionId << "]");
    return entry->second;
  }
  // A service that holds the session so far must stay known, or it could never register again.
  if (m_StateMap.contains(sessionId)) rekey(sessionId, Collaboration::GenerateGuid());
  // Say A moves to session s, which B holds: B has been given a GUID above, so s is free when A
  // takes it.
  return rekey(entry->first, sessionId);
}

ServiceState& ServiceStateMap::rekey(const std::string& from, const std::string& to) {
  auto entry = m_StateMap.extract(from);
  // The map key and the sessionId member change together. The parameter from may refer to the old
  // key inside this node, so it must not be read after this.
  entry.key() = entry.mapped().sessionId = to;
  entry.mapped().unwritten = true;
  QIRVO_DEBUG("Service [" << entry.mapped().name << "] changed sessionId to [" << to << "]");
  // The target key must be free: otherwise insert would return the entry already there, and this
  // service would be lost with its node.
  return m_StateMap.insert(std::move(entry)).position->second;
}

void ServiceStateMap::write(ServiceState& service) {
  if (!service.unwritten) return;
  m_Databases.UpdateServiceState(service.serviceId, service.state, service.sessionId);
  service.unwritten = false;
  QIRVO_DEBUG(service.ToString());
}

}  // namespace Qirvo
