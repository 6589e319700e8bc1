#include "DataType.h"

#include "NameTable.h"

namespace Qirvo {
namespace {

constexpr Named<DataType::DATA_TYPE> NAMES[] = {{DataType::CHAR_TYPE, "CHAR_TYPE"},
                                                {DataType::DATE_TYPE, "DATE_TYPE"},
                                                {DataType::TIMESTAMP_TYPE, "TIMESTAMP_TYPE"},
                                                {DataType::SHORTINT_TYPE, "SHORTINT_TYPE"},
                                                {DataType::LONGINT_TYPE, "LONGINT_TYPE"},
                                                {DataType::NUMBER_TYPE, "NUMBER_TYPE"},
                                                {DataType::LARGE_CHAR_TYPE, "LARGE_CHAR_TYPE"},
                                                {DataType::BINARY, "BINARY"}};

}  // namespace

std::string DataType::ToString(DATA_TYPE type) {
  return std::string{nameOf(NAMES, type).value_or("undefined data type")};
}

}  // namespace Qirvo
