/*
 * Runs units of work in transactions over one database connection and sorts their failures for the
 * caller. transact connects if needed, tries the work and, if the connection proves lost,
 * reconnects and tries once more, so the work may run twice. A second loss goes to the caller.
 */
#include "DatabaseLink.h"

#include <utility>

#include "DatabaseExceptions.h"
#include "Trace.h"

namespace Qirvo {
namespace {

bool refusesItsData(const std::exception& error) {
  const auto* refusal = dynamic_cast<const DBErrorException*>(&error);
  return refusal && (refusal->code().starts_with("22") || refusal->code().starts_with("23"));
}

void runOrRollBack(Database& database, const DatabaseLink::Work& work, TransactionType::TRANSACTION_TYPE end) {
  database.BeginTransaction();
  try {
    work(database);
  } catch (...) {
    database.EndTransaction(TransactionType::ROLLBACK);
    throw;
  }
  database.EndTransaction(end);
}

}  // namespace

DatabaseLink::DatabaseLink(std::unique_ptr<Database> database, ConnectionString connection, const char* connectedNote)
    : m_Database(std::move(database)), m_Connection(std::move(connection)), m_ConnectedNote(connectedNote) {}

void DatabaseLink::connect() {
  const std::lock_guard lock{m_Mutex};
  ensureConnected();
}

void DatabaseLink::transact(const Work& work, TransactionType::TRANSACTION_TYPE end) {
  const std::lock_guard lock{m_Mutex};
  ensureConnected();
  try {
    return attempt(work, end);
  } catch (const DatabaseUnreachable& loss) {
    // An idle connection learns of a restart of the server only when it is next used.
    QIRVO_TRACE("Reconnecting to [" << m_Connection.getDatabaseName() << "] after [" << loss.what() << "]");
  }
  ensureConnected();
  attempt(work, end);
}

// Takes no lock itself: the callers already hold m_Mutex, which is not recursive.
void DatabaseLink::ensureConnected() {
  try {
    if (m_Database->IsConnected()) {
      QIRVO_DEBUG(m_ConnectedNote);
    } else {
      m_Database->Connect(m_Connection);
    }
  } catch (const std::exception& error) {
    throw DatabaseUnreachable{error};
  }
}

void DatabaseLink::attempt(const Work& work, TransactionType::TRANSACTION_TYPE end) {
  try {
    runOrRollBack(*m_Database, work, end);
  } catch (const DBConnectionLostException& loss) {
    throw DatabaseUnreachable{loss};
  } catch (const std::exception& error) {
    // The connection is checked before the SQLSTATE, so an error that also closed it counts as a
    // loss and can be retried. With it open, a refusal with 23505 passes through as it is, and one
    // with 42501 becomes an outage.
    if (!m_Database->IsOpen()) throw DatabaseUnreachable{error};
    if (refusesItsData(error)) throw;
    throw DatabaseOutage{error};
  }
}

}  // namespace Qirvo
