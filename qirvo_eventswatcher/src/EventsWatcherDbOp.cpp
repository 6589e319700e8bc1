/*
 * Runs each operation as one stored procedure in a transaction of its own. Service states and
 * versions go to the configuration database and events to the data database, through two links
 * whose databases come from one factory. Call gathers the parameters first and then executes on
 * the link it is given. Failures are traced with their context and rethrown unchanged, so that
 * callers can still tell an outage from a refusal.
 */
#include "EventsWatcherDbOp.h"

#include <stdexcept>
#include <string_view>

#include "Collaboration.h"
#include "DatabaseExceptions.h"
#include "DatabaseProvider.h"
#include "ParametersVector.h"
#include "Trace.h"
#include "Utf8.h"

namespace Qirvo {
namespace {

// These limits count bytes, not characters: 128 characters of two bytes each already fill the 256
// of a message.
constexpr std::size_t MAX_MESSAGE_BYTES = 256;
constexpr std::size_t MAX_ADDITIONAL_INFO_BYTES = 2999;
constexpr std::size_t MAX_EXCEPTION_BYTES = 3499;
constexpr char EVENT_CLASS[] = "no class";

std::unique_ptr<DatabaseProviderFactory> factoryFor(const NameValueCollection& configSection,
                                                    const NameValueCollection& dataSection) {
  const std::string* provider = configSection.find("provider");
  // Asked only when the configuration section names no provider. If neither does, construction
  // fails here, before any database object is made.
  if (!provider) provider = dataSection.find("provider");
  if (!provider) throw std::runtime_error("Database provider must be set. Check config file");
  return std::unique_ptr<DatabaseProviderFactory>{DatabaseProvider::GetFactory(*provider)};
}

// The link takes ownership of the database object that the factory creates.
DatabaseLink linkTo(DatabaseProviderFactory& factory, const NameValueCollection& section, const char* connectedNote) {
  return {std::unique_ptr<Database>{factory.createDatabase()},
          ConnectionString{section["database"], section["user"], section["password"]}, connectedNote};
}

/// A call of a stored procedure that returns no rows.
class Call {
 public:
  enum Caching { UNCACHED, CACHED };

  // The comma fold adds the values from left to right, so their order here must be that of the
  // procedure's parameters. Values of 7, 2 and "abc" become two LONGINT parameters followed by a
  // CHAR one.
  template <class... Values>
  Call(DatabaseProviderFactory& factory, const char* procedure, const Values&... values)
      : m_Factory(factory), m_Procedure(procedure) {
    (add(values), ...);
  }

  // UNCACHED unless the caller says otherwise; InsertEvent, which runs for each event stored, asks
  // for CACHED.
  void commitOn(DatabaseLink& link, Caching caching = UNCACHED) const {
    link.transact([&](Database& database) { execute(database, caching); });
  }

 private:
  DataParameterBase& append(DataType::DATA_TYPE type) {
    // The same object is put in the list and returned, so a value set by the caller is the one
    // sent.
    DataParameterBase* parameter = m_Factory.createParameter(type);
    m_Parameters.push_back(parameter);
    return *parameter;
  }

  void add(long number) { append(DataType::LONGINT_TYPE).setLong(number); }

  void add(std::string_view text) { append(DataType::CHAR_TYPE).setString(std::string{text}); }

  void execute(Database& database, Caching caching) const {
    try {
      if (caching == CACHED) {
        database.ExecuteNonQueryCached(DataCommand::SP, m_Procedure, m_Parameters);
      } else {
        database.ExecuteNonQuery(DataCommand::SP, m_Procedure, m_Parameters);
      }
    } catch (const DBWarningException& warning) {
      QIRVO_TRACE(m_Procedure << " ran with a warning [" << warning.what() << "]");
    }
  }

  DatabaseProviderFactory& m_Factory;
  std::string m_Procedure;
  ParametersVector m_Parameters;
};

// A message that had to be cut takes the place of absent additional information, so that all of it is kept.
std::string additionalInfoText(const AppException& event) {
  const std::string info = event.getAdditionalInfo()->ToString();
  // With a message of 300 bytes and no additional information, the row holds the first 256 as its
  // message and all 300 here. If there is any additional information, that is kept instead and the
  // rest of the message is dropped.
  if (info.empty() && event.getMessage().size() > MAX_MESSAGE_BYTES) return event.getMessage();
  return std::string{Utf8::truncated(info, MAX_ADDITIONAL_INFO_BYTES)};
}

}  // namespace

// m_Factory is declared first because both links are built from it, and it is therefore also
// destroyed after them.
EventsWatcherDbOp::EventsWatcherDbOp(const NameValueCollection& configSection, const NameValueCollection& dataSection)
    : m_Factory(factoryFor(configSection, dataSection)),
      m_ConfigDatabase(linkTo(*m_Factory, configSection, "Already connectd to Config database")),
      m_DataDatabase(linkTo(*m_Factory, dataSection, "Already connected to Data database")) {}

void EventsWatcherDbOp::Connect() {
  // If this throws, the data database is not tried; the next call begins with this one again.
  m_ConfigDatabase.connect();
  m_DataDatabase.connect();
}

std::unique_ptr<DataSet> EventsWatcherDbOp::GetServiceState() {
  std::unique_ptr<DataSet> rows;
  const auto query = [&rows](Database& database) {
    QIRVO_DEBUG("Reading service status for all services");
    // The result is handed out through rows, since transact runs the query inside its own call.
    // Should the query run more than once, reset frees the earlier rows.
    rows.reset(database.ExecuteQuery(DataCommand::SP, "GetServiceState"));
  };
  // The query is run to read, so there is nothing to commit.
  m_ConfigDatabase.transact(query, TransactionType::ROLLBACK);
  return rows;
}

void EventsWatcherDbOp::UpdateServiceVersion(const std::string& serviceName, const std::string& name,
                                             const std::string& version, const std::string& machine,
                                             const std::string& hash) {
  try {
    // Built inside the try, so a failure to prepare the parameters is traced too.
    Call{*m_Factory, "UPDATEVERSION", serviceName, name, version, machine, hash}.commitOn(m_ConfigDatabase);
  } catch (const std::exception& error) {
    QIRVO_TRACE("Update service version failed [" << error.what() << "] for [" << serviceName << "]");
    throw;
  }
}

void EventsWatcherDbOp::UpdateServiceState(long serviceId, long state, const std::string& sessionId) {
  try {
    Call{*m_Factory, "UPDATESERVICESTATE", serviceId, state, sessionId}.commitOn(m_ConfigDatabase);
  } catch (const std::exception& error) {
    QIRVO_TRACE("Update service state failed [" << error.what() << "] for [" << serviceId << "]");
    throw;
  }
}

void EventsWatcherDbOp::InsertEvent(long serviceId, const AppException& event) {
  // The GUID is made once per call, before the transaction: running this insert again would reuse
  // it, whereas a second InsertEvent for the same event gets a new one. Message and exception are
  // cut here, and the full message may survive in the additional information.
  const Call insert{*m_Factory,
                    "INSERTEVENT",
                    Collaboration::GenerateGuid(),
                    serviceId,
                    event.getCorrelationId(),
                    event.getPid(),
                    event.getEventType().ToString(),
                    event.getMachineName(),
                    event.getCreatedDateTime(),
                    Utf8::truncated(event.getMessage(), MAX_MESSAGE_BYTES),
                    EVENT_CLASS,
                    additionalInfoText(event),
                    Utf8::truncated(event.getException(), MAX_EXCEPTION_BYTES)};
  try {
    insert.commitOn(m_DataDatabase, Call::CACHED);
  } catch (const std::exception& error) {
    QIRVO_TRACE("Insert event failed [" << error.what() << "]");
    throw;
  }
  QIRVO_DEBUG("done");
}

}  // namespace Qirvo
