#pragma once

#include <memory>
#include <string>

#include "AppException.h"
#include "DataSet.h"
#include "DatabaseLink.h"
#include "DatabaseProviderFactory.h"
#include "NameValueCollection.h"

namespace Qirvo {

/// The stored procedures of the configuration database and the event database, each called in a transaction of its
/// own. Thread-safe. A call that returns has been committed; any other throws DatabaseOutage or the refusal of its
/// data.
class EventsWatcherDbOp {
 public:
  /// Takes the two connection sections of the configuration, of which the first to name a provider chooses it for
  /// both. Connects to neither.
  EventsWatcherDbOp(const NameValueCollection& configSection, const NameValueCollection& dataSection);

  /// Connects to each database that is not connected.
  void Connect();

  /// One row for each known service.
  std::unique_ptr<DataSet> GetServiceState();
  void UpdateServiceVersion(const std::string& serviceName, const std::string& name, const std::string& version,
                            const std::string& machine, const std::string& hash);
  void UpdateServiceState(long serviceId, long state, const std::string& sessionId);
  /// Cuts the event's long texts to what the procedure takes.
  void InsertEvent(long serviceId, const AppException& event);

 private:
  std::unique_ptr<DatabaseProviderFactory> m_Factory;
  DatabaseLink m_ConfigDatabase;
  DatabaseLink m_DataDatabase;
};

}  // namespace Qirvo
