#include "ODBCStatement.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "Narrow.h"
#include "ODBCArguments.h"
#include "ODBCDatabaseFactory.h"
#include "ODBCDiagnostics.h"
#include "Trace.h"

namespace Qirvo {
namespace {

constexpr char BIND_FAILED[] = "Bind parameter failed";
constexpr char EXECUTE_FAILED[] = "Execute statement failed";

SQLSMALLINT directionOf(const DataParameterBase& parameter) {
  return narrow<SQLSMALLINT>(ODBCDatabaseFactory::getODBCParameterDirection(parameter.getDirection()));
}

}  // namespace

ODBCStatement::ODBCStatement(const ODBCHandle& connection, Diagnose diagnose)
    : m_Connection(connection), m_Diagnose(std::move(diagnose)) {
  if (!m_Handle.allocate(connection.get())) {
    throw std::runtime_error("Alloc [statement] handle failed [" + m_Diagnose(connection) + "]");
  }
}

void ODBCStatement::useKeysetCursor() {
  require(SQLSetStmtAttr(handle(), SQL_ATTR_CURSOR_TYPE, sqlAttribute(SQL_CURSOR_KEYSET_DRIVEN), 0),
          "Set cursor attribute failed");
}

void ODBCStatement::prepare(std::string text) {
  m_Text = std::move(text);
  require(SQLPrepare(handle(), sqlText(m_Text), SQL_NTS), "Prepare statement failed", "ODBCDatabase::Prepare");
}

void ODBCStatement::BindParams(const ParametersVector& parameters) {
  parameters.refuseNullEntries();
  std::size_t position = 0;
  for (DataParameterBase* parameter : parameters) {
    if (parameter->getType() == DataType::ARRAY) {
      for (unsigned int i = 0; i < parameter->getDimension(); ++i) {
        bindElement(narrow<SQLUSMALLINT>(++position), *parameter, parameter->getElement(i));
      }
    } else {
      bind(narrow<SQLUSMALLINT>(++position), *parameter);
    }
  }
}

void ODBCStatement::bind(SQLUSMALLINT position, DataParameterBase& parameter) {
  const DataType::DATA_TYPE type = parameter.getType();
  if (type == DataType::TIMESTAMP_TYPE) {
    throw std::logic_error("Timestamp parameter [" + std::to_string(position) + "] holds no value");
  }
  const auto size = narrow<int>(parameter.getDimension());
  const short sqlType = ODBCDatabaseFactory::getODBCSqlType(type, size);
  const short cType = ODBCDatabaseFactory::getODBCDataType(type);
  // An answer that was cut has left its whole length here, and the driver would read that much from the buffer.
  auto* length = static_cast<SQLLEN*>(parameter.getIndicatorValue());
  *length = std::min<SQLLEN>(*length, cType == SQL_C_CHAR ? size - 1 : size);
  require(SQLBindParameter(handle(), position, directionOf(parameter), cType, sqlType, size, 0,
                           parameter.getStoragePointer(), size, length),
          BIND_FAILED);
}

void ODBCStatement::bindElement(SQLUSMALLINT position, const DataParameterBase& array, const std::string& element) {
  require(SQLBindParameter(handle(), position, directionOf(array), SQL_C_CHAR, SQL_CHAR, element.size(), 0,
                           sqlText(element), narrow<SQLLEN>(element.size()), nullptr),
          BIND_FAILED);
}

int ODBCStatement::executeNonQuery() {
  requirePlainSuccess(SQLExecute(handle()), EXECUTE_FAILED);
  SQLLEN rows = 0;
  requirePlainSuccess(SQLRowCount(handle(), &rows), "Could not get number of affected rows");
  // The statement has run, so a count beyond the type must not make it look failed.
  return narrow<int>(std::min<SQLLEN>(rows, std::numeric_limits<int>::max()));
}

void ODBCStatement::executeQuery() {
  const SQLRETURN result = SQLExecute(handle());
  require(result, EXECUTE_FAILED, "ODBCDatabase::ExecuteQuery");
  if (result == SQL_SUCCESS_WITH_INFO) trace("Execute statement warning", m_Handle);
}

void ODBCStatement::setCursorName(const char* name) {
  require(SQLSetCursorName(handle(), sqlText(name), SQL_NTS), "Set cursor name failed");
}

std::string ODBCStatement::getCursorName() {
  char name[256] = {};
  SQLSMALLINT length = 0;
  require(SQLGetCursorName(handle(), sqlBuffer(name), sizeof name, &length), "Get cursor name failed");
  return name;
}

void ODBCStatement::rewind() {
  if (SQLSetPos(handle(), 1, SQL_POSITION, SQL_LOCK_NO_CHANGE) != SQL_SUCCESS) {
    throw std::runtime_error("ODBCDatabase::RewindCursor - set cursor position : " + m_Diagnose(m_Handle));
  }
}

void ODBCStatement::close() {
  if (!SQL_SUCCEEDED(SQLFreeStmt(handle(), SQL_CLOSE))) trace("Free statement handle failed", m_Handle);
  if (!m_Handle.free()) trace("Free [statement] handle failed", m_Connection);
}

void ODBCStatement::releaseCursor() {
  if (!m_Handle.free()) trace("Free [cursor] handle failed", m_Connection);
}

void ODBCStatement::require(SQLRETURN result, const char* failure) const {
  if (!SQL_SUCCEEDED(result)) throw std::runtime_error(described(failure));
}

void ODBCStatement::require(SQLRETURN result, const char* failure, const char* location) const {
  if (SQL_SUCCEEDED(result)) return;
  const std::string diagnostics = m_Diagnose(m_Handle);
  const NameValueCollection info = context(location);
  throw ODBCDiagnostics::failure(described(failure, diagnostics), diagnostics, &info);
}

void ODBCStatement::requirePlainSuccess(SQLRETURN result, const char* failure) const {
  constexpr char location[] = "ODBCDatabase::ExecuteNonQuery";
  require(result, failure, location);
  if (result == SQL_SUCCESS) return;
  const NameValueCollection info = context(location);
  throw DBWarningException(described(failure), EventType::Warning, &info);
}

std::string ODBCStatement::described(const char* failure) const { return described(failure, m_Diagnose(m_Handle)); }

std::string ODBCStatement::described(const char* failure, const std::string& diagnostics) {
  return failure + (" [" + diagnostics + "]");
}

NameValueCollection ODBCStatement::context(const char* location) const {
  NameValueCollection info;
  info.Add("statement", m_Text);
  info.Add("location", location);
  return info;
}

void ODBCStatement::trace(const char* failure, const ODBCHandle& handle) const {
  // Read also while trace output is off, since that is how a lost connection is noticed.
  const std::string diagnostics = m_Diagnose(handle);
  QIRVO_TRACE(failure << " [" << diagnostics << "]");
}

}  // namespace Qirvo
