// The ODBC driver behind RecordingDriver.

#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

#include "Recording.h"

#pragma GCC visibility push(default)
#include <sqlext.h>

extern "C" {
Qirvo::Testing::Recording qirvoRecording;
}
#pragma GCC visibility pop

namespace {

using namespace Qirvo::Testing;

// Serves as environment, connection and statement alike; the members after the diagnostics matter
// only for statements.
struct Handle {
  std::vector<DiagnosticRecord> diagnostics;
  // Keyed by position, so that SQLExecute() lists the values in that order, whatever the order of
  // the binds.
  std::map<int, std::string> parameters;
  std::string cursorName;
  // A copy made by SQLExecute(), so a later answer() does not change rows that are still being
  // read.
  DriverResult result;
  // The current row is the one at rowsFetched - 1.
  std::size_t rowsFetched = 0;
  // How much of each column of the current row SQLGetData() has given out; SQLFetch() clears it.
  std::map<int, std::size_t> bytesRead;
};

Handle& from(SQLHANDLE handle) { return *static_cast<Handle*>(handle); }

/// Success, unless the test has planned a failure for the call.
SQLRETURN outcome(SQLHANDLE handle, const std::string& call) {
  // The mutex is not recursive, so no caller may hold it here.
  const std::lock_guard lock{qirvoRecording.mutex};
  from(handle).diagnostics.clear();
  for (auto& [start, failure] : qirvoRecording.failures) {
    // A plan matches by prefix and is skipped once used up. With "execute" planned once, "execute
    // [5]" fails the first time and succeeds the second.
    if (failure.times == 0 || !call.starts_with(start)) continue;
    --failure.times;
    from(handle).diagnostics = failure.records;
    return failure.result;
  }
  return SQL_SUCCESS;
}

// The call is recorded even if it then fails. The inner block releases the mutex before outcome()
// locks it again, which would otherwise deadlock.
SQLRETURN record(SQLHANDLE handle, const std::string& call) {
  {
    const std::lock_guard lock{qirvoRecording.mutex};
    qirvoRecording.calls.push_back(call);
  }
  return outcome(handle, call);
}

void countHandle(SQLSMALLINT type, int change) {
  const std::lock_guard lock{qirvoRecording.mutex};
  // Environments are left out, so the count covers connections and statements only.
  if (type != SQL_HANDLE_ENV) qirvoRecording.openHandles += change;
}

std::string textAt(const void* text, SQLLEN length) {
  const auto* start = static_cast<const char*>(text);
  return length == SQL_NTS ? std::string{start} : std::string(start, length);
}

// Writes exactly sizeof(T) bytes, so T has to be the type that the caller's buffer expects. A null
// target is skipped, as ODBC lets callers omit many outputs.
template <class T>
SQLRETURN put(void* target, T value) {
  if (target) std::memcpy(target, &value, sizeof value);
  return SQL_SUCCESS;
}

// The length is that of the whole text even if it is cut. "injected" with room for 6 gives
// "injec", a terminator, the length 8 and SQL_SUCCESS_WITH_INFO; it needs room for 9.
SQLRETURN putText(const std::string& text, void* buffer, SQLSMALLINT room, SQLSMALLINT* length) {
  put(length, static_cast<SQLSMALLINT>(text.size()));
  if (!buffer || room <= 0) return SQL_SUCCESS_WITH_INFO;
  auto* characters = static_cast<char*>(buffer);
  characters[text.copy(characters, room - 1)] = '\0';
  return text.size() < static_cast<std::size_t>(room) ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}

std::string parameterText(SQLSMALLINT cType, const void* value, const SQLLEN* indicator) {
  if (indicator && *indicator == SQL_NULL_DATA) return "NULL";
  if (cType == SQL_C_SHORT) return std::to_string(*static_cast<const std::int16_t*>(value));
  if (cType == SQL_C_LONG) return std::to_string(*static_cast<const std::int32_t*>(value));
  // Any other C type is taken as bytes, as many as the indicator says, or up to the terminator
  // without one.
  return textAt(value, indicator ? *indicator : SQL_NTS);
}

/// Gives out as much as fits and, as some real drivers do, does not say how much is left.
SQLRETURN putPiece(std::string_view value, std::size_t& read, bool isText, char* buffer, SQLLEN room, SQLLEN* length) {
  // Text gives up one byte of room to the terminator. "abcdefgh" with room for 6 comes as "abcde"
  // with SQL_NO_TOTAL, then as "fgh" with the length 3 and SQL_SUCCESS.
  const std::size_t size = value.copy(buffer, room - (isText ? 1 : 0), read);
  if (isText) buffer[size] = '\0';
  read += size;
  *length = read < value.size() ? SQL_NO_TOTAL : static_cast<SQLLEN>(size);
  return read < value.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

}  // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)

SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE parent, SQLHANDLE* handle) {
  // There is no statement yet to hold the diagnostics, so they go to the parent, the connection.
  if (type == SQL_HANDLE_STMT && outcome(parent, "allocate statement") == SQL_ERROR) return SQL_ERROR;
  *handle = new Handle;
  countHandle(type, 1);
  return SQL_SUCCESS;
}

SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  delete &from(handle);
  countHandle(type, -1);
  return SQL_SUCCESS;
}

SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) { return SQL_SUCCESS; }

SQLRETURN SQLGetInfo(SQLHDBC, SQLUSMALLINT kind, SQLPOINTER value, SQLSMALLINT room, SQLSMALLINT* length) {
  if (kind == SQL_DRIVER_ODBC_VER) return putText("03.52", value, room, length);
  if (kind != SQL_CURSOR_COMMIT_BEHAVIOR && kind != SQL_CURSOR_ROLLBACK_BEHAVIOR) return SQL_ERROR;
  // Tells the caller that cursors stay open across a commit or a rollback.
  return put<SQLUSMALLINT>(value, SQL_CB_PRESERVE);
}

SQLRETURN SQLConnect(SQLHDBC connection, SQLCHAR*, SQLSMALLINT, SQLCHAR* user, SQLSMALLINT userLength,
                     SQLCHAR* password, SQLSMALLINT passwordLength) {
  return record(connection, "connect " + textAt(user, userLength) + "/" + textAt(password, passwordLength));
}

SQLRETURN SQLDisconnect(SQLHDBC connection) { return record(connection, "disconnect"); }

SQLRETURN SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  if (attribute != SQL_ATTR_AUTOCOMMIT) return SQL_SUCCESS;
  // The value travels in the pointer itself, and SQL_AUTOCOMMIT_OFF is 0, so a null pointer means
  // off.
  return record(connection, value ? "autocommit on" : "autocommit off");
}

SQLRETURN SQLEndTran(SQLSMALLINT, SQLHANDLE connection, SQLSMALLINT how) {
  return record(connection, how == SQL_COMMIT ? "commit" : "rollback");
}

SQLRETURN SQLSetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  if (attribute != SQL_ATTR_CURSOR_TYPE) return SQL_SUCCESS;
  // Here too the pointer is the number: SQL_CURSOR_STATIC is recorded as "cursor type 3".
  return record(statement, "cursor type " + std::to_string(reinterpret_cast<std::uintptr_t>(value)));
}

SQLRETURN SQLPrepare(SQLHSTMT statement, SQLCHAR* text, SQLINTEGER length) {
  return record(statement, "prepare " + textAt(text, length));
}

SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT position, SQLSMALLINT, SQLSMALLINT cType, SQLSMALLINT,
                           SQLULEN, SQLSMALLINT, SQLPOINTER value, SQLLEN, SQLLEN* indicator) {
  // The text is taken now, not in SQLExecute(), so the value and its indicator have to be in place
  // before the bind. Binding a position again replaces its text.
  from(statement).parameters[position] = parameterText(cType, value, indicator);
  return outcome(statement, "bind");
}

SQLRETURN SQLExecute(SQLHSTMT statement) {
  std::string call = "execute";
  for (const auto& [position, value] : from(statement).parameters) call += " [" + value + "]";
  const SQLRETURN result = record(statement, call);
  // record() has released the mutex by now, so it can be locked again for the copy.
  const std::lock_guard lock{qirvoRecording.mutex};
  from(statement).result = qirvoRecording.result;
  return result;
}

SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* count) {
  *count = 1;
  return outcome(statement, "row count");
}

// Before the first SQLExecute() the statement's result is empty, so the count is 0.
SQLRETURN SQLNumResultCols(SQLHSTMT statement, SQLSMALLINT* count) {
  *count = static_cast<SQLSMALLINT>(from(statement).result.columns.size());
  return record(statement, "count columns");
}

SQLRETURN SQLDescribeCol(SQLHSTMT statement, SQLUSMALLINT number, SQLCHAR* name, SQLSMALLINT room,
                         SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* size, SQLSMALLINT* scale,
                         SQLSMALLINT*) {
  // ODBC numbers columns from 1, and at() throws for a number outside the result.
  const DriverResult::Column& column = from(statement).result.columns.at(number - 1);
  putText(column.name, name, room, nameLength);
  *sqlType = column.sqlType;
  *size = 10;
  *scale = 2;
  return outcome(statement, "describe");
}

SQLRETURN SQLFetch(SQLHSTMT statement) {
  Handle& handle = from(statement);
  const SQLRETURN result = outcome(statement, "fetch");
  // A failed fetch does not move on, so a retry gets the same row.
  if (result == SQL_ERROR) return result;
  handle.bytesRead.clear();
  // With two rows the counter is 0, 1 and 2 at the first three fetches, and the third returns
  // SQL_NO_DATA. A planned warning is passed on along with its row.
  return handle.rowsFetched++ < handle.result.rows.size() ? result : SQL_NO_DATA;
}

SQLRETURN SQLGetData(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN room,
                     SQLLEN* length) {
  // A planned warning also returns here, before anything is written to the buffer.
  if (const SQLRETURN result = outcome(statement, "get data"); result != SQL_SUCCESS) return result;
  Handle& handle = from(statement);
  const std::string& value = handle.result.rows.at(handle.rowsFetched - 1).at(number - 1);
  *length = room;
  // Rows hold text, so numbers are converted here and given out whole; std::stoi and std::stoll
  // throw if the text does not start with a number.
  if (cType == SQL_C_SHORT) return put(buffer, static_cast<std::int16_t>(std::stoi(value)));
  if (cType == SQL_C_SBIGINT) return put<std::int64_t>(buffer, std::stoll(value));
  return putPiece(value, handle.bytesRead[number], cType == SQL_C_CHAR, static_cast<char*>(buffer), room, length);
}

SQLRETURN SQLSetCursorName(SQLHSTMT statement, SQLCHAR* name, SQLSMALLINT length) {
  from(statement).cursorName = textAt(name, length);
  return record(statement, "cursor name " + from(statement).cursorName);
}

SQLRETURN SQLGetCursorName(SQLHSTMT statement, SQLCHAR* name, SQLSMALLINT room, SQLSMALLINT* length) {
  putText(from(statement).cursorName, name, room, length);
  return outcome(statement, "get cursor name");
}

SQLRETURN SQLSetPos(SQLHSTMT statement, SQLSETPOSIROW row, SQLUSMALLINT, SQLUSMALLINT) {
  return record(statement, "position " + std::to_string(row));
}

SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT) { return outcome(statement, "close"); }

SQLRETURN SQLGetDiagRec(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT number, SQLCHAR* state, SQLINTEGER* nativeError,
                        SQLCHAR* message, SQLSMALLINT room, SQLSMALLINT* length) {
  // This must not go through outcome(), which would clear the very records that are being read.
  const std::vector<DiagnosticRecord>& diagnostics = from(handle).diagnostics;
  // Records count from 1, and SQL_NO_DATA ends the caller's loop over them.
  if (static_cast<std::size_t>(number) > diagnostics.size()) return SQL_NO_DATA;
  const DiagnosticRecord& diagnostic = diagnostics.at(number - 1);
  // The state takes five characters and a terminator. Its length is not wanted, and put() skips
  // the null pointer.
  putText(diagnostic.state, state, SQL_SQLSTATE_SIZE + 1, nullptr);
  put<SQLINTEGER>(nativeError, diagnostic.nativeError);
  return putText(diagnostic.message, message, room, length);
}

// unixODBC hides the diagnostics of a driver that lacks this.
SQLRETURN SQLGetDiagField(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) {
  return SQL_NO_DATA;
}

// NOLINTEND(readability-inconsistent-declaration-parameter-name)
