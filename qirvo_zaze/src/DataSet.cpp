#include "DataSet.h"

#include <iterator>
#include <stdexcept>

namespace Qirvo {

DataColumnBase* DataSet::getCellValue(std::size_t row, const std::string& columnName) const {
  return rowAt(row).getColumn(columnName);
}

DataColumnBase* DataSet::getCellValue(std::size_t row, std::size_t column) const {
  const DataRow& columns = rowAt(row);
  if (column >= columns.size()) throw std::invalid_argument("Column index out of bounds");
  return std::next(columns.begin(), static_cast<std::ptrdiff_t>(column))->second.get();
}

const DataRow& DataSet::rowAt(std::size_t row) const {
  if (row >= size()) throw std::invalid_argument("Row index out of bounds");
  if (!at(row)) throw std::runtime_error("Unable to access row");
  return *at(row);
}

}  // namespace Qirvo
