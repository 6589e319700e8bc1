#pragma once

#include <sqlext.h>

#include <span>
#include <stdexcept>
#include <string>

#include "DataType.h"

/// Look-ups in the tables that pair data types with ODBC's type codes. Each throws std::invalid_argument, naming the
/// provider, when the table has no such row.
namespace Qirvo::TypeMapping {

struct Row {
  DataType::DATA_TYPE type;
  short code;
};
using Table = std::span<const Row>;

/// The SQL type of a parameter. A text too long for SQL_CHAR is an SQL_VARCHAR.
short sqlType(Table table, DataType::DATA_TYPE type, int dimension, const std::string& provider);
/// The C type of a buffer.
short cType(Table table, DataType::DATA_TYPE type, const std::string& provider);
/// The data type of a result column.
DataType::DATA_TYPE dataType(Table table, short sqlType, const std::string& provider);

std::invalid_argument invalidType(const std::string& purpose, DataType::DATA_TYPE type);

/// The tables that DB2 and Informix share.
inline constexpr Row BASIC_SQL_TYPES[] = {{DataType::CHAR_TYPE, SQL_CHAR},
                                          {DataType::TIMESTAMP_TYPE, SQL_TIMESTAMP},
                                          {DataType::SHORTINT_TYPE, SQL_SMALLINT},
                                          {DataType::LONGINT_TYPE, SQL_INTEGER},
                                          {DataType::NUMBER_TYPE, SQL_DECIMAL}};
inline constexpr Row BASIC_C_TYPES[] = {
    {DataType::CHAR_TYPE, SQL_C_CHAR},           {DataType::DATE_TYPE, SQL_C_DATE},
    {DataType::TIMESTAMP_TYPE, SQL_C_TIMESTAMP}, {DataType::SHORTINT_TYPE, SQL_C_SHORT},
    {DataType::LONGINT_TYPE, SQL_C_LONG},        {DataType::LARGE_CHAR_TYPE, SQL_C_BINARY}};
inline constexpr Row BASIC_COLUMN_TYPES[] = {
    {DataType::CHAR_TYPE, SQL_CHAR},           {DataType::CHAR_TYPE, SQL_DECIMAL},
    {DataType::CHAR_TYPE, SQL_VARCHAR},        {DataType::CHAR_TYPE, SQL_TYPE_DATE},
    {DataType::CHAR_TYPE, SQL_TYPE_TIMESTAMP}, {DataType::SHORTINT_TYPE, SQL_SMALLINT},
    {DataType::LONGINT_TYPE, SQL_INTEGER}};

}  // namespace Qirvo::TypeMapping
