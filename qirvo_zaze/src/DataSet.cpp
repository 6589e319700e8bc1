#include "DataSet.h"

#include <stdexcept>

namespace Qirvo {

DataColumnBase* DataSet::getCellValue(std::size_t row, const std::string& columnName) const {
  return rowAt(row).getColumn(columnName);
}

DataColumnBase* DataSet::getCellValue(std::size_t row, std::size_t column) const {
  if (DataColumnBase* cell = rowAt(row).getColumn(column)) return cell;
  throw std::invalid_argument("Column index out of bounds");
}

const DataRow& DataSet::rowAt(std::size_t row) const {
  if (row >= size()) throw std::invalid_argument("Row index out of bounds");
  if (!at(row)) throw std::runtime_error("Unable to access row");
  return *at(row);
}

}  // namespace Qirvo
