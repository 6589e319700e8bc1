#include "DB/DbWatcher.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <tuple>

#include "CurrentException.h"
#include "LogManager.h"
#include "ManagedBuffer.h"
#include "StringUtil.h"
#include "Trace.h"
#include "TraceAndThrow.h"
#include "TypeName.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using namespace std::chrono_literals;

constexpr auto PAUSE_WHEN_IDLE = 5s;
constexpr auto PAUSE_BEFORE_RECONNECTING = 10s;
constexpr auto PAUSE_AFTER_FAILURE = 30s;

constexpr char NO_PROCEDURE[] = "No select SP for watcher ";
constexpr char CANNOT_CONNECT[] = "Watcher unable to connect to database ... retrying";
constexpr char GROUP_ID[] = "datagroup";

std::string cellText(const DataSet& rows, std::size_t row, const std::string& column) {
  DataColumnBase* cell = rows.getCellValue(row, column);
  if (!cell) throw std::runtime_error("The select procedure returned no column [" + column + "]");
  if (cell->getType() == DataType::SHORTINT_TYPE) return std::to_string(cell->getShort());
  if (cell->getType() == DataType::LONGINT_TYPE) return std::to_string(cell->getLong());
  return StringUtil::Trim(cell->getString());
}

void releaseDocument(void* payload) { DomReleaser{}(static_cast<xercesc::DOMDocument*>(payload)); }

void deleteBuffer(void* payload) { std::default_delete<ManagedBuffer>{}(static_cast<ManagedBuffer*>(payload)); }

std::unique_ptr<ManagedBuffer> bufferOf(std::string text) {
  return std::make_unique<ManagedBuffer>(reinterpret_cast<unsigned char*>(text.data()), ManagedBuffer::COPY,
                                         text.size());
}

void rollBack(Database& database) {
  try {
    database.EndTransaction(TransactionType::ROLLBACK, false);
  } catch (...) {
    QIRVO_TRACE("Rollback failed [" << currentExceptionText() << "]");
  }
}

}  // namespace

/// A payload that the watcher frees unless a consumer has taken over the notification that carries it.
class DbWatcher::Payload {
 public:
  Payload() = default;
  Payload(void* object, void (*release)(void*)) : m_Object(object, release) {}

  void* get() const { return m_Object.get(); }
  /// Whoever has the notification now frees the payload.
  void handOver() noexcept { std::ignore = m_Object.release(); }

 private:
  std::unique_ptr<void, void (*)(void*)> m_Object{nullptr, nullptr};
};

DbWatcher::DbWatcher(Callback callback, bool fullObjectNotification) : DbWatcher(nullptr, {}, fullObjectNotification) {
  setCallback(callback);
}

DbWatcher::DbWatcher(NotificationPool* pool, const ConnectionString& connection, bool fullObjectNotification)
    : AbstractWatcher(pool), m_FullObjectNotification(fullObjectNotification), m_ConnectionString(connection) {
  setWatchOptions(PAYLOAD_FROM_RESULT);
  m_Counters[INPUT_T_DEPTH] = 0;
}

void DbWatcher::setConnectionString(const ConnectionString& connection) {
  QIRVO_DEBUG("ConnectionString set.");
  changeWhileStopped(m_ConnectionString, connection);
}

bool DbWatcher::isCountMode() const {
  return !m_FullObjectNotification && m_NotificationType != NotificationObject::DEFAULT_TYPE;
}

void DbWatcher::internalScan() {
  QIRVO_DEBUG("Scanning...");
  if (m_SelectSPName.empty()) QIRVO_TRACE_AND_THROW(NO_PROCEDURE);
  const std::unique_ptr<Database> database = createDatabase();
  connect(*database);
  if (NotificationPool* pool = m_NotificationPool; pool && !m_FullObjectNotification) pool->setMaxReserve(1);
  scanUntilStopped(*database);
  database->Disconnect();
  QIRVO_TRACE("DB watcher terminated.");
}

std::unique_ptr<Database> DbWatcher::createDatabase() const {
  QIRVO_DEBUG("Creating database provider ... ");
  const std::unique_ptr<DatabaseProviderFactory> factory{DatabaseProvider::GetFactory(m_Provider)};
  QIRVO_DEBUG("Got DB provider. Creating database definition ... ");
  return std::unique_ptr<Database>{factory->createDatabase()};
}

void DbWatcher::connect(Database& database) const {
  QIRVO_DEBUG("DB definition ok. Connecting to database ...");
  const NameValueCollection details{{"Database name", m_ConnectionString.getDatabaseName()},
                                    {"User name", m_ConnectionString.getUserName()}};
  for (bool first = true;; first = false) {
    try {
      database.Connect(m_ConnectionString);
      if (database.IsConnected()) return;
    } catch (const std::exception& error) {
      if (first) LogManager::Publish(AppException{CANNOT_CONNECT, error, EventType::Error, &details});
    } catch (...) {
      if (first) LogManager::Publish(AppException{CANNOT_CONNECT, EventType::Error, &details});
    }
    if (!ThisThread::Pause(PAUSE_AFTER_FAILURE)) throw std::runtime_error("Unable to connect to database");
  }
}

void DbWatcher::reconnect(Database& database) const {
  if (!ThisThread::Pause(PAUSE_BEFORE_RECONNECTING)) return;
  try {
    database.Connect(m_ConnectionString);
  } catch (...) {
    QIRVO_TRACE("Unable to reconnect [" << currentExceptionText() << "]");
  }
}

void DbWatcher::scanUntilStopped(Database& database) {
  Outcome outcome = Outcome::NOTHING;
  unsigned int idleSeconds = 0;
  while (shouldScan()) {
    if (outcome == Outcome::FAILED && !database.IsConnected()) {
      reconnect(database);
      continue;
    }
    outcome = pass(database);
    if (outcome == Outcome::NOTHING) {
      rest(idleSeconds);
    } else if (outcome == Outcome::FAILED) {
      QIRVO_DEBUG("Previous attempt to query the database returned an error. Trying again in 30 seconds.");
      ThisThread::Pause(PAUSE_AFTER_FAILURE);
    }
  }
}

void DbWatcher::rest(unsigned int& idleSeconds) const {
  if (!ThisThread::Pause(PAUSE_WHEN_IDLE)) return;
  idleSeconds += static_cast<unsigned int>(PAUSE_WHEN_IDLE.count());
  const unsigned int timeout = m_IdleTimeout;
  if (const IdleCallback callback = m_IdleCallback; callback && timeout != 0 && idleSeconds > timeout) {
    callback();
    idleSeconds = 0;
  }
}

DbWatcher::Outcome DbWatcher::pass(Database& database) {
  QIRVO_DEBUG(passTime() << " - watcher is executing [" << m_SelectSPName << "] stored procedure to query database ["
                         << m_ConnectionString.getDatabaseName() << "]");
  const std::unique_ptr<DataSet> rows = query(database);
  try {
    if (rows && !rows->empty()) {
      const long found = isCountMode() ? rows->getCellValue(0, 0)->getLong() : std::ssize(*rows);
      m_Counters.at(INPUT_T_DEPTH) = std::max(found, 0L);
      if (found != 0) return reportRows(*rows);
    }
  } catch (...) {
    QIRVO_DEBUG("Callback failed : " << currentExceptionText());
    return Outcome::FAILED;
  }
  QIRVO_DEBUG("No records available !");
  return rows ? Outcome::NOTHING : Outcome::FAILED;
}

/// Null when the call or its commit failed.
std::unique_ptr<DataSet> DbWatcher::query(Database& database) const {
  try {
    database.BeginTransaction(isCountMode());
    std::unique_ptr<DataSet> rows{database.ExecuteQueryCached(DataCommand::SP, m_SelectSPName)};
    database.EndTransaction(TransactionType::COMMIT);
    return rows;
  } catch (const DBConnectionLostException& error) {
    QIRVO_TRACE("Connection lost. " << error.getMessage());
  } catch (...) {
    QIRVO_TRACE("ExecuteQuery failed [" << currentExceptionText() << "]");
  }
  rollBack(database);
  return nullptr;
}

DbWatcher::Outcome DbWatcher::reportRows(const DataSet& rows) {
  Outcome outcome = Outcome::FOUND;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    try {
      reportRow(rows, row);
    } catch (const WorkPoolShutdown& shutdown) {
      QIRVO_TRACE(shutdown.what());
      break;
    } catch (...) {
      QIRVO_TRACE("Callback exception : [" << currentExceptionText("unknown reason") << "]");
      outcome = Outcome::FAILED;
    }
  }
  return outcome;
}

void DbWatcher::reportRow(const DataSet& rows, std::size_t row) {
  QIRVO_DEBUG("New records available ! Notifying caller .. ");
  const std::string id = isCountMode() ? "newrowid" : cellText(rows, row, "ROWID");
  if (!m_FullObjectNotification) QIRVO_DEBUG("New message available [" << id << "] !");
  if (NotificationPool* pool = m_NotificationPool) queue(*pool, id, payloadOf(rows, row));
  if (const Callback callback = m_Callback) call(callback, id, payloadOf(rows, row));
}

DbWatcher::Payload DbWatcher::payloadOf(const DataSet& rows, std::size_t row) const {
  if (!m_FullObjectNotification) return {};
  try {
    if (!hasOption(PAYLOAD_FROM_COLUMN)) return {Database::ConvertToXML(&rows, m_DatabaseToXMLTrimm), releaseDocument};
    std::string text = cellText(rows, row, "XMLELEM");
    if (m_NotificationType != NotificationObject::DEFAULT_TYPE)
      return {bufferOf(std::move(text)).release(), deleteBuffer};
    return {XmlUtil::DeserializeFromString(text), releaseDocument};
  } catch (const std::exception& error) {
    QIRVO_TRACE("Conversion recordset to XML failed [" << typeName(error) << "] exception [" << error.what() << "]");
    throw;
  } catch (...) {
    QIRVO_TRACE("Conversion recordset to XML failed [unknown error]");
    throw;
  }
}

void DbWatcher::queue(NotificationPool& pool, const std::string& id, Payload payload) const {
  const Notification notification = notificationOf(id, payload);
  if (!addToPool(pool, notification)) {
    // The procedure may have marked these rows as taken, so a stop queues them beyond the limit instead of dropping
    // them.
    pool.setMaxReserve(std::numeric_limits<int>::max());
    if (!addToPool(pool, notification)) return;
  }
  payload.handOver();
}

void DbWatcher::call(Callback callback, const std::string& id, Payload payload) const {
  const Notification notification = notificationOf(id, payload);
  // Also when the callback throws.
  payload.handOver();
  callback(notification.get());
}

AbstractWatcher::Notification DbWatcher::notificationOf(const std::string& id, const Payload& payload) const {
  const auto type = m_FullObjectNotification ? m_NotificationType.load() : NotificationObject::DEFAULT_TYPE;
  return Notification{std::make_unique<NotificationObject>(id, payload.get(), GROUP_ID, 0, type)};
}

}  // namespace Qirvo
