#include "SqlServerDatabaseFactory.h"

#include "SqlServerDatabase.h"
#include "TypeMapping.h"

namespace Qirvo {
namespace {

using enum DataType::DATA_TYPE;

constexpr TypeMapping::Row SQL_TYPES[] = {{CHAR_TYPE, SQL_CHAR},         {TIMESTAMP_TYPE, SQL_TYPE_TIMESTAMP},
                                          {SHORTINT_TYPE, SQL_SMALLINT}, {LONGINT_TYPE, SQL_INTEGER},
                                          {NUMBER_TYPE, SQL_DECIMAL},    {LARGE_CHAR_TYPE, SQL_LONGVARBINARY},
                                          {BINARY, SQL_VARBINARY}};

constexpr TypeMapping::Row C_TYPES[] = {
    {CHAR_TYPE, SQL_C_CHAR},       {DATE_TYPE, SQL_C_TYPE_DATE}, {TIMESTAMP_TYPE, SQL_C_TYPE_TIMESTAMP},
    {SHORTINT_TYPE, SQL_C_SSHORT}, {LONGINT_TYPE, SQL_C_SLONG},  {LARGE_CHAR_TYPE, SQL_C_BINARY},
    {BINARY, SQL_C_BINARY}};

constexpr TypeMapping::Row COLUMN_TYPES[] = {
    {CHAR_TYPE, SQL_CHAR},       {CHAR_TYPE, SQL_DECIMAL},           {CHAR_TYPE, SQL_VARCHAR},
    {CHAR_TYPE, SQL_TYPE_DATE},  {CHAR_TYPE, SQL_TYPE_TIMESTAMP},    {SHORTINT_TYPE, SQL_SMALLINT},
    {LONGINT_TYPE, SQL_INTEGER}, {LARGE_CHAR_TYPE, SQL_LONGVARCHAR}, {BINARY, SQL_VARBINARY}};

}  // namespace

Database* SqlServerDatabaseFactory::createDatabase() { return new SqlServerDatabase; }

short SqlServerDatabaseFactory::getSqlServerSqlType(DataType::DATA_TYPE type, int dimension) {
  return TypeMapping::sqlType(SQL_TYPES, type, dimension, "SQLSERVER");
}

short SqlServerDatabaseFactory::getSqlServerDataType(DataType::DATA_TYPE type) {
  return TypeMapping::cType(C_TYPES, type, "SqlServer");
}

DataType::DATA_TYPE SqlServerDatabaseFactory::getDataType(short sqlType, int) {
  return TypeMapping::dataType(COLUMN_TYPES, sqlType, "ODBC");
}

}  // namespace Qirvo
