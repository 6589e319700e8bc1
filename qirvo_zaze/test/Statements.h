/*
 * Builds parameters through the Postgres factory, collects them into a ParametersVector and turns
 * result sets into one comparable line of text. Ownership moves along: the helpers return
 * unique_ptrs, arguments takes them over, and rowsOf deletes the set it is given.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Database.h"
#include "PostgresDatabaseFactory.h"

/// Short ways to give statements their arguments and to look at their results.
namespace Qirvo::Testing {

using ParameterPtr = std::unique_ptr<DataParameterBase>;
using Direction = DataParameterBase::PARAMETER_DIRECTION;

inline constexpr auto SP = DataCommand::SP;
inline constexpr auto TEXT = DataCommand::TEXT;
inline constexpr auto COMMIT = TransactionType::COMMIT;
inline constexpr auto ROLLBACK = TransactionType::ROLLBACK;

inline ParameterPtr parameter(DataType::DATA_TYPE type, Direction direction = DataParameterBase::INPUT) {
  return ParameterPtr{PostgresDatabaseFactory{}.createParameter(type, direction)};
}

inline ParameterPtr text(const std::string& value, DataType::DATA_TYPE type = DataType::CHAR_TYPE) {
  ParameterPtr result = parameter(type);
  result->setString(value);
  return result;
}

// The parameter holds 32 bits although it takes a long; setLong throws std::range_error for a
// value such as 5,000,000,000.
inline ParameterPtr integer(long value, Direction direction = DataParameterBase::INPUT) {
  ParameterPtr result = parameter(DataType::LONGINT_TYPE, direction);
  result->setLong(value);
  return result;
}

inline ParameterPtr smallInteger(short value) {
  ParameterPtr result = parameter(DataType::SHORTINT_TYPE);
  result->setShort(value);
  return result;
}

inline ParameterPtr array(const std::vector<std::string>& elements) {
  ParameterPtr result = parameter(DataType::ARRAY);
  for (const std::string& element : elements) result->push_back(element);
  return result;
}

// Text and binary outputs need a dimension, since it sets the room for the answer; the integer
// types do without.
inline ParameterPtr output(DataType::DATA_TYPE type, unsigned int dimension = 0) {
  ParameterPtr result = parameter(type, DataParameterBase::OUTPUT);
  result->setDimension(dimension);
  return result;
}

// The parameters are moved in one by one, since a unique_ptr cannot be copied out of an
// initializer list. The comma fold keeps them in the order of the placeholders.
template <class... Parameters>
ParametersVector arguments(Parameters... parameters) {
  ParametersVector result;
  (result.push_back(std::move(parameters)), ...);
  return result;
}

inline std::string valueOf(DataColumnBase& cell) {
  // Whatever is neither text nor a short is read with getLong, which throws on a column of another
  // kind.
  if (cell.getType() == DataType::CHAR_TYPE) return cell.getString();
  return std::to_string(cell.getType() == DataType::SHORTINT_TYPE ? cell.getShort() : cell.getLong());
}

/// Deletes the set and returns its content, as in "ID=1 NAME=a; ID=2 NAME=b".
inline std::string rowsOf(DataSet* result) {
  const std::unique_ptr<DataSet> set{result};
  std::string rows;
  for (const DataRow* row : *set) {
    if (!rows.empty()) rows += ';';
    // The space goes before every cell but the very first, so after "ID=1;" the next row gives
    // "ID=1; ID=2". Cells come in name order.
    for (const auto& [name, cell] : *row) rows += (rows.empty() ? "" : " ") + name + "=" + valueOf(*cell);
  }
  return rows;
}

}  // namespace Qirvo::Testing
