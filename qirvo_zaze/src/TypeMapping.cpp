#include "TypeMapping.h"

namespace Qirvo::TypeMapping {
namespace {

constexpr int LONGEST_CHAR = 255;

short codeOf(Table table, DataType::DATA_TYPE type, const std::string& provider, const char* kind) {
  for (const Row& row : table) {
    if (row.type == type) return row.code;
  }
  throw invalidType("mapping to " + provider + kind, type);
}

}  // namespace

short sqlType(Table table, DataType::DATA_TYPE type, int dimension, const std::string& provider) {
  if (type == DataType::CHAR_TYPE && dimension > LONGEST_CHAR) return SQL_VARCHAR;
  return codeOf(table, type, provider, " SQL type");
}

short cType(Table table, DataType::DATA_TYPE type, const std::string& provider) {
  return codeOf(table, type, provider, " type");
}

DataType::DATA_TYPE dataType(Table table, short sqlType, const std::string& provider) {
  for (const Row& row : table) {
    if (row.code == sqlType) return row.type;
  }
  throw std::invalid_argument("Invalid " + provider +
                              " SQL parameter data type specified for mapping to generic data type [" +
                              std::to_string(sqlType) + "]");
}

std::invalid_argument invalidType(const std::string& purpose, DataType::DATA_TYPE type) {
  return std::invalid_argument("Invalid data type specified for " + purpose + " [" + std::to_string(type) + "] = [" +
                               DataType::ToString(type) + "]");
}

}  // namespace Qirvo::TypeMapping
