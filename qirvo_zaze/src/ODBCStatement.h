#pragma once

#include <sql.h>

#include <functional>
#include <string>

#include "DatabaseExceptions.h"
#include "ODBCHandle.h"
#include "ParametersVector.h"

namespace Qirvo {

/// One statement of a connection, from preparing to closing. Every failure throws with the driver's diagnostics.
class ODBCStatement {
 public:
  /// Gives the diagnostic text of a handle, or throws when that shows a lost connection.
  using Diagnose = std::function<std::string(const ODBCHandle&)>;

  /// The connection must outlive the statement.
  ODBCStatement(const ODBCHandle& connection, Diagnose diagnose);

  SQLHSTMT handle() const { return m_Handle.get(); }

  void useKeysetCursor();
  void prepare(std::string text);
  /// The parameters must live until the statement has been executed. Throws std::invalid_argument for a null entry.
  void BindParams(const ParametersVector& parameters);
  /// Returns the number of rows changed.
  int executeNonQuery();
  void executeQuery();

  void setCursorName(const char* name);
  std::string getCursorName();
  void rewind();

  /// These free the statement, as the destructor does, and trace a failure.
  void close();
  void releaseCursor();

  /// Throws std::runtime_error, as "<failure> [<diagnostics>]", unless the result is a success.
  void require(SQLRETURN result, const char* failure) const;
  /// The same as a DBErrorException that names the statement and the location, with the driver's SQLSTATE as code.
  void require(SQLRETURN result, const char* failure, const char* location) const;

 private:
  void bind(SQLUSMALLINT position, DataParameterBase& parameter);
  void bindElement(SQLUSMALLINT position, const DataParameterBase& array, const std::string& element);
  /// A success with information is a DBWarningException here.
  void requirePlainSuccess(SQLRETURN result, const char* failure) const;

  std::string described(const char* failure) const;
  static std::string described(const char* failure, const std::string& diagnostics);
  NameValueCollection context(const char* location) const;
  void trace(const char* failure, const ODBCHandle& handle) const;

  const ODBCHandle& m_Connection;
  Diagnose m_Diagnose;
  ODBCHandle m_Handle{SQL_HANDLE_STMT};
  std::string m_Text;
};

}  // namespace Qirvo
