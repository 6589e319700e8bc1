#include "ODBCDatabase.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "ODBCArguments.h"
#include "ODBCDiagnostics.h"
#include "ODBCResultReader.h"
#include "ODBCStatement.h"
#include "ScopeExit.h"
#include "Secrets.h"
#include "StringUtil.h"
#include "ThisThread.h"
#include "Trace.h"

namespace Qirvo {
namespace {

constexpr int CONNECT_ATTEMPTS = 4;
constexpr std::chrono::seconds CONNECT_PAUSE{30};

constexpr char BEGIN_STEP[] = "::BeginTransaction - set SQL_ATTR_AUTOCOMMIT : ";
constexpr char END_STEP[] = "::EndTransaction - end transaction : ";
constexpr char AUTO_COMMIT_STEP[] = "::EndTransaction - set SQL_ATTR_AUTOCOMMIT : ";

bool connect(const ODBCHandle& handle, const ConnectionString& connection) {
  return SQL_SUCCEEDED(SQLConnect(handle.get(), sqlText(connection.getDatabaseName()), SQL_NTS,
                                  sqlText(connection.getUserName()), SQL_NTS, sqlText(connection.getUserPassword()),
                                  SQL_NTS));
}

bool endTransaction(const ODBCHandle& connection, SQLSMALLINT how) {
  return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, connection.get(), how));
}

}  // namespace

ODBCDatabase::ODBCDatabase() : ODBCDatabase(Dialect{}) {}

ODBCDatabase::ODBCDatabase(const Dialect& dialect)
    : m_Dialect(dialect), m_Environment(SQL_HANDLE_ENV), m_Connection(SQL_HANDLE_DBC) {}

ODBCDatabase::~ODBCDatabase() { closeConnection(false); }

// ---- The connection

void ODBCDatabase::Connect(const ConnectionString& connection) {
  closeConnection(false);
  m_Password = connection.getUserPassword();
  const ScopeExit finish{[this] {
    m_Password = {};
    if (!m_State.isOpen()) closeConnection(false);
  }};

  allocateConnection();
  for (int attempt = 1; !connect(m_Connection, connection); ++attempt) {
    const std::string failure = "ODBCDatabase::Connect - connect " + diagnose(m_Connection);
    QIRVO_TRACE(failure);
    if (attempt == CONNECT_ATTEMPTS || !ThisThread::Pause(CONNECT_PAUSE)) throw DBErrorException(failure);
  }
  m_State.connected();
}

void ODBCDatabase::allocateConnection() {
  if (!m_Environment && !m_Environment.allocate(nullptr)) {
    throw std::runtime_error("Alloc environment failed [" + diagnose(m_Environment) + "]");
  }
  setSpecificEnvAttr();
  if (!m_Connection.allocate(m_Environment.get())) {
    throw std::runtime_error("Alloc [connection] handle failed [" + diagnose(m_Environment) + "]");
  }
  m_State.allocated();
  setSpecificConnAttr();
}

void ODBCDatabase::setSpecificEnvAttr() {
  if (SQLSetEnvAttr(m_Environment.get(), SQL_ATTR_ODBC_VERSION, sqlAttribute(SQL_OV_ODBC3), 0) != SQL_SUCCESS) {
    traceFailure(m_Dialect.environmentFailure, m_Environment);
  }
}

void ODBCDatabase::Disconnect() {
  // What a report leaves undone when it throws is finished without reports.
  const ScopeExit finish{[this] { closeConnection(false); }};
  closeConnection(true);
}

void ODBCDatabase::closeConnection(bool reportFailures) {
  if (reportFailures) ReleaseCursor(true);
  m_Cursor.reset();
  if (m_State.hasHandle()) {
    rollBackQuietly();
    m_State.closing();
    disconnect(reportFailures);
  }
  m_State.closed();
}

void ODBCDatabase::disconnect(bool reportFailures) {
  if (SQLDisconnect(m_Connection.get()) != SQL_SUCCESS && reportFailures) {
    traceFailure("ODBCDatabase::Disconnect - disconnect : ", m_Connection);
  }
  if (!m_Connection.free() && reportFailures) traceFailure("Free [connection] handle failed [", m_Environment, "]");
}

// ---- Diagnostics

std::string ODBCDatabase::getErrorInformation(short handleType, void* handle) {
  return readDiagnostics(handleType, handle).text;
}

ODBCDiagnostics ODBCDatabase::readDiagnostics(short handleType, void* handle) {
  ODBCDiagnostics diagnostics = ODBCDiagnostics::read(handleType, handle, m_Dialect.recordPrefix);
  if (!m_Password.empty()) diagnostics.text = StringUtil::Replace(diagnostics.text, m_Password, Secrets::MASK);
  if (m_State.isOpen() && (diagnostics.showsLostConnection || driverSaysDead())) markLost(diagnostics.text);
  return diagnostics;
}

bool ODBCDatabase::driverSaysDead() const {
  SQLULEN dead = SQL_CD_FALSE;
  SQLGetConnectAttr(m_Connection.get(), SQL_ATTR_CONNECTION_DEAD, &dead, SQL_IS_UINTEGER, nullptr);
  return dead == SQL_CD_TRUE;
}

void ODBCDatabase::markLost(const std::string& reason) { m_State.lost(reason); }

void ODBCDatabase::traceFailure(std::string_view failure, const ODBCHandle& handle, std::string_view ending) {
  // Read also while trace output is off, since that is how a lost connection is noticed.
  const std::string diagnostics = diagnose(handle);
  QIRVO_TRACE(failure << diagnostics << ending);
}

// ---- Transactions

void ODBCDatabase::BeginTransaction(bool) {
  if (!m_State.hasHandle()) return;
  if (!m_State.isOpen()) throw DBErrorException(failureOf(BEGIN_STEP) + m_State.whyNotOpen());
  if (!setAutoCommit(false)) throw DBErrorException(failureOf(BEGIN_STEP) + diagnose(m_Connection));
  m_State.began();
}

void ODBCDatabase::EndTransaction(TransactionType::TRANSACTION_TYPE type, bool) {
  if (type != TransactionType::COMMIT && type != TransactionType::ROLLBACK) throw std::invalid_argument("type");
  const bool workWasLost = m_State.ended() == ODBCConnectionState::Work::LOST;
  if (type == TransactionType::ROLLBACK) return rollBack();
  if (workWasLost) throw DBErrorException(failureOf(END_STEP) + "The connection was closed during the transaction");
  commit();
}

void ODBCDatabase::withinTransaction(const std::function<void()>& work) {
  if (!m_State.isOpen() || m_State.work() == ODBCConnectionState::Work::PENDING) return work();

  // The commit of a transaction that the caller has lost must still fail afterwards.
  const ScopeExit restore{[this, callers = m_State.work()] { m_State.resume(callers); }};
  BeginTransaction();
  try {
    work();
  } catch (...) {
    rollBack();
    throw;
  }
  commit();
}

void ODBCDatabase::commit() {
  // psqlODBC reports success for a commit on a connection that it knows to be dead.
  if (m_State.isOpen() && driverSaysDead()) markLost("The connection is dead");
  if (m_State.isOpen() && endTransaction(m_Connection, SQL_COMMIT)) return restoreAutoCommit();

  const std::string diagnostics = m_State.isOpen() ? diagnose(m_Connection) : m_State.whyNotOpen();
  rollBack();
  // A deferred constraint refuses the work only now.
  throw ODBCDiagnostics::failure(failureOf(END_STEP) + diagnostics, diagnostics);
}

void ODBCDatabase::rollBack() {
  if (!m_State.isOpen()) return rollBackQuietly();
  if (endTransaction(m_Connection, SQL_ROLLBACK)) return restoreAutoCommit();
  giveUpAfter(END_STEP);
}

void ODBCDatabase::rollBackQuietly() noexcept {
  if (m_State.inManualCommit()) endTransaction(m_Connection, SQL_ROLLBACK);
}

void ODBCDatabase::restoreAutoCommit() {
  if (m_Dialect.keepsManualCommit || setAutoCommit(true)) return;
  try {
    giveUpAfter(AUTO_COMMIT_STEP);
  } catch (const DBConnectionLostException& loss) {
    // The transaction has ended as asked, and a caller who heard otherwise would repeat its work.
    QIRVO_TRACE(failureOf(AUTO_COMMIT_STEP) << loss.what());
  }
}

void ODBCDatabase::giveUpAfter(const char* step) {
  const std::string failure = failureOf(step) + diagnose(m_Connection);
  QIRVO_TRACE(failure);
  markLost(failure);
}

bool ODBCDatabase::setAutoCommit(bool on) {
  if (!SQL_SUCCEEDED(SQLSetConnectAttr(m_Connection.get(), SQL_ATTR_AUTOCOMMIT,
                                       sqlAttribute(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER))) {
    return false;
  }
  m_State.autoCommitSet(on);
  return true;
}

// ---- Statements

std::unique_ptr<DataSet> ODBCDatabase::innerExecuteCommand(DataCommand command, const ParametersVector& parameters,
                                                           bool holdCursor, unsigned int fetchRows) {
  const bool opensCursor = holdCursor && command.isQuery();
  command.setModifiedStatementString(textOf(command, parameters, holdCursor, fetchRows));
  std::unique_ptr<ODBCStatement> statement = prepare(command, parameters, opensCursor);
  m_State.statementRuns();

  std::unique_ptr<DataSet> set;
  if (command.isQuery()) {
    set = executeQuery(*statement, command, opensCursor ? std::min(fetchRows, 1U) : fetchRows);
  } else {
    m_LastNumberofAffectedRows = statement->executeNonQuery();
  }

  if (opensCursor) {
    m_CursorName = statement->getCursorName();
    m_Cursor = std::move(statement);
  } else {
    statement->close();
  }
  if (command.isCacheable()) m_StatementCache.Add(command.getStatementString(), command);
  return set;
}

std::string ODBCDatabase::textOf(const DataCommand& command, const ParametersVector& parameters, bool holdCursor,
                                 unsigned int fetchRows) {
  const std::string& statement = command.getStatementString();
  if (command.getCommandType() == DataCommand::SP) return callFormating(statement, parameters);
  if (command.getCommandType() != DataCommand::TEXT) {
    throw std::runtime_error("Command types supported by ExecuteQuery : SP|TEXT");
  }
  if (fetchRows > 0) return statement + " FETCH FIRST " + std::to_string(fetchRows) + " ROWS ONLY";
  if (command.isQuery() || !holdCursor) return statement;
  return statement + " WHERE CURRENT OF " + m_Dialect.cursorQuote + m_CursorName + m_Dialect.cursorQuote;
}

std::string ODBCDatabase::callFormating(const std::string& procedureName, const ParametersVector& parameters) {
  return "CALL " + procedureName + "( " + placeholders(parameters.size()) + " )";
}

std::string ODBCDatabase::placeholders(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += i == 0 ? " ? " : ", ? ";
  return text;
}

std::unique_ptr<ODBCStatement> ODBCDatabase::prepare(const DataCommand& command, const ParametersVector& parameters,
                                                     bool opensCursor) {
  if (m_State.refusesStatements()) refuseStatement(m_State.whyNotOpen());
  if (opensCursor && m_Cursor) throw std::runtime_error("Multiple hold cursor invocation not supported");

  auto statement =
      std::make_unique<ODBCStatement>(m_Connection, [this](const ODBCHandle& handle) { return diagnose(handle); });
  if (opensCursor) statement->useKeysetCursor();
  statement->prepare(command.getModifiedStatementString());
  statement->BindParams(parameters);
  if (opensCursor) statement->setCursorName("CURSNAME");
  return statement;
}

void ODBCDatabase::refuseStatement(const std::string& reason) const {
  throw DBErrorException("Execute statement failed [" + reason + "]");
}

std::unique_ptr<DataSet> ODBCDatabase::executeQuery(ODBCStatement& statement, DataCommand& command,
                                                    unsigned int maxRows) {
  statement.executeQuery();
  ODBCResultReader reader{statement};
  if (const DataCommand* cached = findCached(command)) return reader.getDataSet(*cached, maxRows);
  reader.describe(command);
  return reader.getDataSet(command, maxRows);
}

const DataCommand* ODBCDatabase::findCached(const DataCommand& command) const {
  if (!command.isCacheable() || !m_StatementCache.Contains(command.getStatementString())) return nullptr;
  const DataCommand& cached = m_StatementCache.getValue(command.getStatementString());
  const bool matches = cached.getQueryType() == command.getQueryType() &&
                       cached.getModifiedStatementString() == command.getModifiedStatementString();
  return matches ? &cached : nullptr;
}

void ODBCDatabase::ReleaseCursor(bool) {
  if (const auto cursor = std::move(m_Cursor)) cursor->releaseCursor();
}

void ODBCDatabase::RewindCursor() {
  if (m_Cursor) m_Cursor->rewind();
}

}  // namespace Qirvo
