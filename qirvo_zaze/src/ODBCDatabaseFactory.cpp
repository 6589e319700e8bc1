#include "ODBCDatabaseFactory.h"

#include <memory>

#include "ODBCColumn.h"
#include "ODBCParameter.h"
#include "TypeMapping.h"

namespace Qirvo {
namespace {

using enum DataType::DATA_TYPE;

constexpr TypeMapping::Row SQL_TYPES[] = {{CHAR_TYPE, SQL_CHAR},         {TIMESTAMP_TYPE, SQL_TIMESTAMP},
                                          {SHORTINT_TYPE, SQL_SMALLINT}, {LONGINT_TYPE, SQL_INTEGER},
                                          {NUMBER_TYPE, SQL_DECIMAL},    {LARGE_CHAR_TYPE, SQL_LONGVARCHAR},
                                          {BINARY, SQL_BINARY}};

constexpr TypeMapping::Row C_TYPES[] = {
    {CHAR_TYPE, SQL_C_CHAR},      {DATE_TYPE, SQL_C_DATE},    {TIMESTAMP_TYPE, SQL_C_TIMESTAMP},
    {SHORTINT_TYPE, SQL_C_SHORT}, {LONGINT_TYPE, SQL_C_LONG}, {LARGE_CHAR_TYPE, SQL_C_BINARY},
    {BINARY, SQL_C_BINARY}};

constexpr TypeMapping::Row COLUMN_TYPES[] = {
    {CHAR_TYPE, SQL_CHAR},        {CHAR_TYPE, SQL_VARCHAR},      {CHAR_TYPE, SQL_LONGVARCHAR},
    {CHAR_TYPE, SQL_WCHAR},       {CHAR_TYPE, SQL_WVARCHAR},     {CHAR_TYPE, SQL_WLONGVARCHAR},
    {CHAR_TYPE, SQL_NUMERIC},     {CHAR_TYPE, SQL_DECIMAL},      {CHAR_TYPE, SQL_FLOAT},
    {CHAR_TYPE, SQL_REAL},        {CHAR_TYPE, SQL_DOUBLE},       {CHAR_TYPE, SQL_TIME},
    {CHAR_TYPE, SQL_TIMESTAMP},   {CHAR_TYPE, SQL_TYPE_DATE},    {CHAR_TYPE, SQL_TYPE_TIMESTAMP},
    {SHORTINT_TYPE, SQL_TINYINT}, {SHORTINT_TYPE, SQL_SMALLINT}, {LONGINT_TYPE, SQL_INTEGER},
    {LONGINT_TYPE, SQL_BIGINT},   {BINARY, SQL_BINARY},          {BINARY, SQL_VARBINARY},
    {BINARY, SQL_LONGVARBINARY}};

DataParameterBase* newLargeParameter(DataType::DATA_TYPE type, DataParameterBase::PARAMETER_DIRECTION direction) {
  auto parameter = std::make_unique<ODBCParameter<std::string>>(direction);
  parameter->setType(type);
  return parameter.release();
}

}  // namespace

DataParameterBase* ODBCDatabaseFactory::createParameter(DataType::DATA_TYPE type,
                                                        DataParameterBase::PARAMETER_DIRECTION direction) {
  switch (type) {
    case CHAR_TYPE:
    case DATE_TYPE: return new ODBCParameter<std::string>{direction};
    case LARGE_CHAR_TYPE:
    case BINARY: return newLargeParameter(type, direction);
    case TIMESTAMP_TYPE: return new ODBCParameter<DbTimestamp>{direction};
    case SHORTINT_TYPE: return new ODBCParameter<short>{direction};
    case LONGINT_TYPE: return new ODBCParameter<long>{direction};
    case ARRAY: return new ODBCParameter<std::vector<std::string>>{direction};
    default: throw TypeMapping::invalidType("CreateParameter", type);
  }
}

DataColumnBase* ODBCDatabaseFactory::internalCreateColumn(DataType::DATA_TYPE type, unsigned int dimension, int scale,
                                                          const std::string& name) {
  switch (type) {
    case SHORTINT_TYPE: return new ODBCColumn<short>{dimension, scale, name};
    case LONGINT_TYPE: return new ODBCColumn<long>{dimension, scale, name};
    case CHAR_TYPE:
    case DATE_TYPE:
    case TIMESTAMP_TYPE:
    case LARGE_CHAR_TYPE:
    case BINARY: return new ODBCColumn<std::string>{dimension, scale, name};
    default: throw TypeMapping::invalidType("CreateColumn", type);
  }
}

short ODBCDatabaseFactory::getODBCSqlType(DataType::DATA_TYPE type, int dimension) {
  return TypeMapping::sqlType(SQL_TYPES, type, dimension, "ODBC");
}

short ODBCDatabaseFactory::getODBCDataType(DataType::DATA_TYPE type) {
  return TypeMapping::cType(C_TYPES, type, "ODBC");
}

int ODBCDatabaseFactory::getODBCParameterDirection(DataParameterBase::PARAMETER_DIRECTION direction) {
  switch (direction) {
    case DataParameterBase::INPUT: return SQL_PARAM_INPUT;
    case DataParameterBase::OUTPUT: return SQL_PARAM_OUTPUT;
    case DataParameterBase::INPUT_OUTPUT: return SQL_PARAM_INPUT_OUTPUT;
  }
  throw std::invalid_argument("Invalid parameter direction specified for mapping to ODBC parameter direction [" +
                              std::to_string(direction) + "]");
}

DataType::DATA_TYPE ODBCDatabaseFactory::getDataType(short sqlType, int) {
  return TypeMapping::dataType(COLUMN_TYPES, sqlType, "ODBC");
}

}  // namespace Qirvo
