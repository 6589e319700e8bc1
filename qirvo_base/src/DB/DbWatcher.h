#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "AbstractWatcher.h"
#include "ConnectionString.h"
#include "DatabaseProvider.h"
#include "InstrumentedObject.h"

namespace Qirvo {

/// Calls a stored procedure again and again, commits, and then reports each row that it returned: to the pool first,
/// then to the callback. It outlasts any failure of the database. There are three modes:
///   row id       the id is the row's ROWID;
///   count        with a notification type other than the default: the first column holds the number of new rows;
///   full object  the id is the row's ROWID, and the payload a xercesc::DOMDocument or a ManagedBuffer.
/// A payload belongs to the consumer from the moment that the pool or the callback has it. With both, each of them
/// gets a payload of its own.
class QIRVO_BASE_API DbWatcher : public AbstractWatcher, public InstrumentedObject {
 public:
  /// The watch options at first; this bit has no effect.
  static constexpr int PAYLOAD_FROM_RESULT = 1;
  /// Watch option: the payload is the row's XMLELEM, and not a document of the whole result. It is parsed under the
  /// default notification type, and a ManagedBuffer under any other.
  static constexpr int PAYLOAD_FROM_COLUMN = 2;

  /// Counter: how many rows the latest pass with a result found.
  static constexpr char INPUT_T_DEPTH[] = "INPUT_T_DEPTH";

  /// Set the provider and the procedure before starting.
  DbWatcher(Callback callback, bool fullObjectNotification);
  DbWatcher(NotificationPool* pool, bool fullObjectNotification) : DbWatcher(pool, {}, fullObjectNotification) {}
  DbWatcher(NotificationPool* pool, const ConnectionString& connection, bool fullObjectNotification);
  DbWatcher(const DbWatcher&) = default;
  DbWatcher& operator=(const DbWatcher&) = default;
  ~DbWatcher() override { stopScan(); }

  /// Restarts a running scan. Call the setters that follow only while the watcher is stopped.
  void setConnectionString(const ConnectionString& connection);

  std::string getSelectSPName() const { return m_SelectSPName; }
  void setSelectSPName(const std::string& name) { m_SelectSPName = name; }

  DatabaseProvider::PROVIDER_TYPE getProvider() const { return m_Provider; }
  /// Throws std::invalid_argument for an unknown name.
  void setProvider(const std::string& name) { m_Provider = DatabaseProvider::Parse(name); }

  void setFullObjectNotification(bool fullObject) { m_FullObjectNotification = fullObject; }
  /// Whether the values in a document of the whole result are trimmed, as they are at first.
  void setDatabaseToXMLTrimm(bool trim) { m_DatabaseToXMLTrimm = trim; }

 protected:
  void internalScan() override;

 private:
  enum class Outcome { FOUND, NOTHING, FAILED };
  class Payload;

  bool isCountMode() const;
  std::unique_ptr<Database> createDatabase() const;
  void connect(Database& database) const;
  void reconnect(Database& database) const;
  void scanUntilStopped(Database& database);
  void rest(unsigned int& idleSeconds) const;

  Outcome pass(Database& database);
  std::unique_ptr<DataSet> query(Database& database) const;
  Outcome reportRows(const DataSet& rows);
  void reportRow(const DataSet& rows, std::size_t row);
  /// Empty outside the full-object mode.
  Payload payloadOf(const DataSet& rows, std::size_t row) const;
  void queue(NotificationPool& pool, const std::string& id, Payload payload) const;
  void call(Callback callback, const std::string& id, Payload payload) const;
  Notification notificationOf(const std::string& id, const Payload& payload) const;

  bool m_FullObjectNotification;
  bool m_DatabaseToXMLTrimm = true;
  std::string m_SelectSPName;
  DatabaseProvider::PROVIDER_TYPE m_Provider = DatabaseProvider::None;
  ConnectionString m_ConnectionString;
};

}  // namespace Qirvo
