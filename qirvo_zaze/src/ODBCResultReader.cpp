#include "ODBCResultReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "Base64.h"
#include "Narrow.h"
#include "ODBCArguments.h"
#include "ODBCColumn.h"
#include "ODBCDatabaseFactory.h"
#include "StringUtil.h"

namespace Qirvo {
namespace {

constexpr char LOCATION[] = "ODBCDatabase::getDataSet";
constexpr char FETCH_FAILED[] = "Fetch data failed";

template <class T>
std::unique_ptr<DataColumnBase> newCell(const DataColumnBase& description, T value) {
  // The dimension is set afterwards so that the cell never has a buffer.
  auto cell = std::make_unique<ODBCColumn<T>>(0, description.getScale(), std::string{});
  cell->setDimension(description.getDimension());
  cell->setBaseType(description.getBaseType());
  cell->setValue(std::move(value));
  return cell;
}

std::shared_ptr<const DataRow::Names> namesOf(const DataCommand& command) {
  std::set<std::string> names;
  for (unsigned int i = 0; i < command.getResultColumnCount(); ++i) names.insert(command.getResultColumn(i).getName());
  return std::make_shared<const DataRow::Names>(names.begin(), names.end());
}

const char* failureToRead(SQLSMALLINT cType, bool isFirstPiece) {
  if (cType != SQL_C_BINARY) return FETCH_FAILED;
  return isFirstPiece ? "Get Blob length failed" : "Get Blob data failed";
}

}  // namespace

void ODBCResultReader::describe(DataCommand& command) const {
  SQLSMALLINT count = 0;
  m_Statement.require(SQLNumResultCols(m_Statement.handle(), &count), "Getting the number of result columns failed");
  for (int i = 0; i < count; ++i) {
    const DataColumnBase description = describeColumn(narrow<SQLUSMALLINT>(i + 1));
    command.addResultColumn(i, &description);
  }
}

DataColumnBase ODBCResultReader::describeColumn(SQLUSMALLINT number) const {
  char name[1024] = {};
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT sqlType = 0;
  SQLULEN size = 0;
  SQLSMALLINT scale = 0;
  m_Statement.require(SQLDescribeCol(m_Statement.handle(), number, sqlBuffer(name), sizeof name, &nameLength, &sqlType,
                                     &size, &scale, nullptr),
                      "Get column description failed");

  const auto knownSize = narrow<int>(std::min<SQLULEN>(size, std::numeric_limits<int>::max()));
  const DataType::DATA_TYPE type = ODBCDatabaseFactory::getDataType(sqlType, knownSize);
  const unsigned int dimension = knownSize + (sqlType == SQL_DECIMAL ? 2U : 1U);
  if (type == DataType::BINARY) return {dimension, scale, StringUtil::ToUpper(name), DataType::CHAR_TYPE, type};
  return {dimension, scale, StringUtil::ToUpper(name), type, {}};
}

std::unique_ptr<DataSet> ODBCResultReader::getDataSet(const DataCommand& command, std::size_t maxRows) {
  const auto names = namesOf(command);
  const std::vector<Field> fields = fieldsOf(command, *names);
  auto set = std::make_unique<DataSet>();
  while ((maxRows == 0 || set->size() < maxRows) && fetch()) {
    set->push_back(std::make_unique<DataRow>(names, readCells(fields)));
  }
  return set;
}

std::vector<ODBCResultReader::Field> ODBCResultReader::fieldsOf(const DataCommand& command,
                                                                const DataRow::Names& names) {
  std::vector<Field> fields;
  for (unsigned int i = 0; i < command.getResultColumnCount(); ++i) {
    const DataColumnBase& description = command.getResultColumn(i);
    const auto place = narrow<std::size_t>(std::ranges::lower_bound(names, description.getName()) - names.begin());
    if (std::ranges::find(fields, place, &Field::place) == fields.end()) {
      fields.push_back({narrow<SQLUSMALLINT>(i + 1), &description, place});
    }
  }
  return fields;
}

bool ODBCResultReader::fetch() {
  const SQLRETURN result = SQLFetch(m_Statement.handle());
  if (result == SQL_NO_DATA) return false;
  m_Statement.require(result, FETCH_FAILED, LOCATION);
  return true;
}

DataRow::Columns ODBCResultReader::readCells(const std::vector<Field>& fields) {
  DataRow::Columns cells(fields.size());
  for (const Field& field : fields) cells[field.place] = readCell(field.number, *field.description);
  return cells;
}

std::unique_ptr<DataColumnBase> ODBCResultReader::readCell(SQLUSMALLINT number, const DataColumnBase& description) {
  if (description.getBaseType() == DataType::BINARY) {
    return newCell(description, Base64::encode(readBytes(number, SQL_C_BINARY)));
  }
  switch (description.getType()) {
    case DataType::SHORTINT_TYPE: return newCell<short>(description, readInteger<std::int16_t>(number, SQL_C_SHORT));
    case DataType::LONGINT_TYPE: return newCell<long>(description, readInteger<std::int64_t>(number, SQL_C_SBIGINT));
    default: return newCell(description, std::string{readBytes(number, SQL_C_CHAR)});
  }
}

template <class Integer>
Integer ODBCResultReader::readInteger(SQLUSMALLINT number, SQLSMALLINT cType) {
  Integer value = 0;
  SQLLEN length = 0;
  m_Statement.require(SQLGetData(m_Statement.handle(), number, cType, &value, sizeof value, &length), FETCH_FAILED,
                      LOCATION);
  return length == SQL_NULL_DATA ? Integer{} : value;
}

std::string_view ODBCResultReader::readBytes(SQLUSMALLINT number, SQLSMALLINT cType) {
  const SQLLEN terminator = cType == SQL_C_CHAR ? 1 : 0;
  for (std::size_t size = 0;;) {
    const SQLLEN room = narrow<SQLLEN>(m_Buffer.size() - size) - terminator;
    SQLLEN rest = 0;
    const SQLRETURN result = SQLGetData(m_Statement.handle(), number, cType, &m_Buffer[size], room + terminator, &rest);
    if (result == SQL_NO_DATA) return {m_Buffer.data(), size};
    m_Statement.require(result, failureToRead(cType, size == 0), LOCATION);
    if (rest == SQL_NULL_DATA) return {};
    if (rest != SQL_NO_TOTAL && rest <= room) return {m_Buffer.data(), size + narrow<std::size_t>(rest)};

    m_Buffer.resize(rest == SQL_NO_TOTAL ? 2 * m_Buffer.size() : size + rest + terminator);
    size += room;
  }
}

}  // namespace Qirvo
