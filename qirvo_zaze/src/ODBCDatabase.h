#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Database.h"
#include "ODBCConnectionState.h"
#include "ODBCHandle.h"
#include "ZazeExport.h"

namespace Qirvo {

struct ODBCDiagnostics;
class ODBCStatement;

/// A Database on an ODBC 3 driver manager. Each provider's dialect derives from it.
/// Once the connection is known to be lost, it runs no statement and commits nothing until it is connected anew.
class QIRVO_ZAZE_API ODBCDatabase : public Database {
 public:
  ODBCDatabase();
  ODBCDatabase(const ODBCDatabase&) = delete;
  ODBCDatabase& operator=(const ODBCDatabase&) = delete;
  ~ODBCDatabase() override;

  using Database::BeginTransaction, Database::EndTransaction, Database::ReleaseCursor;
  using Database::ExecuteNonQuery, Database::ExecuteNonQueryCached;
  using Database::ExecuteQuery, Database::ExecuteQueryCached;

  void Connect(const ConnectionString& connection) override;
  void Disconnect() override;
  bool IsConnected() override { return IsOpen(); }
  bool IsOpen() const override { return m_State.isOpen(); }

  void BeginTransaction(bool flag) override;
  void EndTransaction(TransactionType::TRANSACTION_TYPE type, bool flag) override;

  void ExecuteNonQuery(DataCommand::COMMAND_TYPE type, const std::string& statement, const ParametersVector& parameters,
                       bool holdCursor) override {
    innerExecuteCommand({type, DataCommand::NONQUERY, statement, false}, parameters, holdCursor, 0);
  }
  void ExecuteNonQuery(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor) override {
    ExecuteNonQuery(type, statement, ParametersVector{}, holdCursor);
  }
  void ExecuteNonQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement,
                             const ParametersVector& parameters, bool holdCursor) override {
    innerExecuteCommand({type, DataCommand::NONQUERY, statement, true}, parameters, holdCursor, 0);
  }
  void ExecuteNonQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor) override {
    ExecuteNonQueryCached(type, statement, ParametersVector{}, holdCursor);
  }

  DataSet* ExecuteQuery(DataCommand::COMMAND_TYPE type, const std::string& statement,
                        const ParametersVector& parameters, bool holdCursor, unsigned int fetchRows) override {
    return innerExecuteCommand({type, DataCommand::QUERY, statement, false}, parameters, holdCursor, fetchRows)
        .release();
  }
  DataSet* ExecuteQuery(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor,
                        unsigned int fetchRows) override {
    return ExecuteQuery(type, statement, ParametersVector{}, holdCursor, fetchRows);
  }
  DataSet* ExecuteQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement,
                              const ParametersVector& parameters, bool holdCursor, unsigned int fetchRows) override {
    return innerExecuteCommand({type, DataCommand::QUERY, statement, true}, parameters, holdCursor, fetchRows)
        .release();
  }
  DataSet* ExecuteQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor,
                              unsigned int fetchRows) override {
    return ExecuteQueryCached(type, statement, ParametersVector{}, holdCursor, fetchRows);
  }

  bool CursorHeld() const override { return m_Cursor != nullptr; }
  void ReleaseCursor(bool flag) override;
  void RewindCursor() override;

 protected:
  /// The differences between providers that need no code.
  struct Dialect {
    const char* recordPrefix = "Detailed ODBC error information : ";
    const char* environmentFailure = "InformixDatabase::Connect - set SQLSetEnvAttr : ";
    /// What the texts about failed transactions start with.
    const char* transactionScope = "ODBCDatabase";
    /// Whether the end of a transaction leaves the connection in manual-commit mode.
    bool keepsManualCommit = false;
    /// What stands on each side of a cursor's name in SQL.
    const char* cursorQuote = "";
  };

  explicit ODBCDatabase(const Dialect& dialect);

  /// The diagnostic text of a handle. Every failure is read through this.
  virtual std::string getErrorInformation(short handleType, void* handle);
  /// Connect calls these before it allocates the connection handle and before it connects that.
  virtual void setSpecificEnvAttr();
  virtual void setSpecificConnAttr() {}
  /// The text that calls a stored procedure.
  virtual std::string callFormating(const std::string& procedureName, const ParametersVector& parameters);
  /// Behind every Execute operation. Null for a non-query.
  virtual std::unique_ptr<DataSet> innerExecuteCommand(DataCommand command, const ParametersVector& parameters,
                                                       bool holdCursor, unsigned int fetchRows);
  /// Throws in place of running a statement on a connection that was lost for this reason.
  virtual void refuseStatement(const std::string& reason) const;

  /// Reads a handle's diagnostics, and marks the connection as lost when they or the driver say so.
  ODBCDiagnostics readDiagnostics(short handleType, void* handle);
  void markLost(const std::string& reason);
  /// True from the first loss on, whatever followed it.
  bool wasEverLost() const { return m_State.wasEverLost(); }
  void* connectionHandle() const { return m_Connection.get(); }

  /// Does the work in the open transaction or, without one, in a transaction of its own.
  void withinTransaction(const std::function<void()>& work);

  /// That many times " ? ", with commas between.
  static std::string placeholders(std::size_t count);

 private:
  void allocateConnection();
  /// Rolls back what is pending, closes the connection and frees all that belongs to it, whatever state it is in.
  /// Reported failures are traced, and a dialect may throw from such a report.
  void closeConnection(bool reportFailures);
  void disconnect(bool reportFailures);
  bool driverSaysDead() const;

  void commit();
  void rollBack();
  /// For a connection that is lost or about to be closed. Drivers refuse to close one with work pending.
  void rollBackQuietly() noexcept;
  void restoreAutoCommit();
  /// Traces a failed step and marks the connection as lost: on it, work that was to be undone could yet be
  /// committed, and work that looks done could stay pending.
  void giveUpAfter(const char* step);
  bool setAutoCommit(bool on);
  std::string failureOf(const char* step) const { return std::string{m_Dialect.transactionScope} + step; }

  std::string textOf(const DataCommand& command, const ParametersVector& parameters, bool holdCursor,
                     unsigned int fetchRows);
  std::unique_ptr<ODBCStatement> prepare(const DataCommand& command, const ParametersVector& parameters,
                                         bool opensCursor);
  std::unique_ptr<DataSet> executeQuery(ODBCStatement& statement, DataCommand& command, unsigned int maxRows);
  const DataCommand* findCached(const DataCommand& command) const;

  std::string diagnose(const ODBCHandle& handle) { return getErrorInformation(handle.type(), handle.get()); }
  void traceFailure(std::string_view failure, const ODBCHandle& handle, std::string_view ending = {});

  Dialect m_Dialect;
  ODBCHandle m_Environment;
  ODBCHandle m_Connection;
  ODBCConnectionState m_State;
  /// Set only while connecting, to keep it out of the diagnostics.
  std::string_view m_Password;

  std::unique_ptr<ODBCStatement> m_Cursor;
  std::string m_CursorName = "bad_cursor";
};

}  // namespace Qirvo
