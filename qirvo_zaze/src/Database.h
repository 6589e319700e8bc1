#pragma once

#include <string>
#include <xercesc/dom/DOMDocument.hpp>

#include "CacheManager.h"
#include "ConnectionString.h"
#include "DataCommand.h"
#include "DataSet.h"
#include "DatabaseExceptions.h"
#include "ParametersVector.h"
#include "ZazeExport.h"

namespace Qirvo {

class TransactionType {
 public:
  enum TRANSACTION_TYPE : int { COMMIT = 0, ROLLBACK = 1 };
};

/// One connection to a relational database, made by a DatabaseProviderFactory. Used by one thread at a time.
/// Failures are the exceptions of DatabaseExceptions.h, or standard ones; a null entry among the parameters is
/// std::invalid_argument, before the statement runs. No implementation reads an argument that is called `flag`.
class QIRVO_ZAZE_API Database {
 public:
  static inline const std::string DateFormat = "DD.MM.YYYY";
  static inline const std::string TimestampFormat = "DD.MM.YYYY HH:MI";

  /// Closes the connection; work that was not committed is rolled back.
  virtual ~Database() = default;

  /// Tries four times, 30 seconds apart, and then throws; it gives up early when the thread is told to stop.
  /// Closes an earlier connection first.
  virtual void Connect(const ConnectionString& connection) = 0;
  virtual void Disconnect() = 0;
  /// False once a failure has shown that the connection is dead. Informix then pauses and reconnects in here.
  virtual bool IsConnected() = 0;
  /// The same, but never reconnects: after a failure it tells a lost connection from a refusal.
  virtual bool IsOpen() const = 0;

  virtual void BeginTransaction(bool flag) = 0;
  void BeginTransaction() { BeginTransaction(false); }
  /// A commit that fails throws. A rollback that fails is traced, and the connection then counts as lost.
  virtual void EndTransaction(TransactionType::TRANSACTION_TYPE type, bool flag) = 0;
  void EndTransaction(TransactionType::TRANSACTION_TYPE type) { EndTransaction(type, true); }

  /// These run a statement that returns no rows. With `holdCursor`, an SQL statement acts on the row that the held
  /// cursor is on. DBWarningException means that the statement did run; an UPDATE or DELETE that matches nothing is
  /// a DBErrorException.
  virtual void ExecuteNonQuery(DataCommand::COMMAND_TYPE type, const std::string& statement,
                               const ParametersVector& parameters, bool holdCursor) = 0;
  virtual void ExecuteNonQuery(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor) = 0;
  void ExecuteNonQuery(DataCommand::COMMAND_TYPE type, const std::string& statement,
                       const ParametersVector& parameters) {
    ExecuteNonQuery(type, statement, parameters, false);
  }
  void ExecuteNonQuery(DataCommand::COMMAND_TYPE type, const std::string& statement) {
    ExecuteNonQuery(type, statement, false);
  }

  /// The same, and the command is kept in the statement cache.
  virtual void ExecuteNonQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement,
                                     const ParametersVector& parameters, bool holdCursor) = 0;
  virtual void ExecuteNonQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor) = 0;
  void ExecuteNonQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement,
                             const ParametersVector& parameters) {
    ExecuteNonQueryCached(type, statement, parameters, false);
  }
  void ExecuteNonQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement) {
    ExecuteNonQueryCached(type, statement, false);
  }

  /// These run a query and return up to `fetchRows` rows, where 0 means all. The caller owns the set, which is never
  /// null. With `holdCursor` the cursor stays open; given any limit too, it stops on the first row.
  virtual DataSet* ExecuteQuery(DataCommand::COMMAND_TYPE type, const std::string& statement,
                                const ParametersVector& parameters, bool holdCursor, unsigned int fetchRows) = 0;
  virtual DataSet* ExecuteQuery(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor,
                                unsigned int fetchRows) = 0;
  DataSet* ExecuteQuery(DataCommand::COMMAND_TYPE type, const std::string& statement,
                        const ParametersVector& parameters, bool holdCursor = false) {
    return ExecuteQuery(type, statement, parameters, holdCursor, 0);
  }
  DataSet* ExecuteQuery(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor = false) {
    return ExecuteQuery(type, statement, holdCursor, 0);
  }

  /// The same, and the result's columns are described only the first time.
  virtual DataSet* ExecuteQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement,
                                      const ParametersVector& parameters, bool holdCursor, unsigned int fetchRows) = 0;
  virtual DataSet* ExecuteQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor,
                                      unsigned int fetchRows) = 0;
  DataSet* ExecuteQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement,
                              const ParametersVector& parameters, bool holdCursor = false) {
    return ExecuteQueryCached(type, statement, parameters, holdCursor, 0);
  }
  DataSet* ExecuteQueryCached(DataCommand::COMMAND_TYPE type, const std::string& statement, bool holdCursor = false) {
    return ExecuteQueryCached(type, statement, holdCursor, 0);
  }

  /// The rows changed by the last non-query that raised nothing.
  int getLastNumberofAffectedRows() const { return m_LastNumberofAffectedRows; }

  /// At most one cursor is held at a time. Without one, releasing and rewinding do nothing.
  virtual bool CursorHeld() const { return false; }
  virtual void ReleaseCursor(bool flag) = 0;
  void ReleaseCursor() { ReleaseCursor(true); }
  virtual void RewindCursor() = 0;

  /// A document TableName/Record with an element for each cell, all rows in the one Record. The caller owns it and
  /// releases it. Throws std::runtime_error for a null set and for a column name that is no XML name.
  static xercesc::DOMDocument* ConvertToXML(const DataSet* set, bool trim);
  /// Writes nothing: the values are customer data.
  static void DisplayDataSet(const DataSet*) {}

 protected:
  Database() = default;
  Database(const Database&) = default;
  Database& operator=(const Database&) = default;

  CacheManager<std::string, DataCommand> m_StatementCache;
  int m_LastNumberofAffectedRows = 0;
};

}  // namespace Qirvo
