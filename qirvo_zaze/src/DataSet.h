#pragma once

#include <cstddef>
#include <string>

#include "DataRow.h"
#include "OwningVector.h"
#include "ZazeExport.h"

namespace Qirvo {

/// The rows that a query returned, with their column names in upper case. Owns the rows; a cell lives as long as
/// the set. An index out of bounds throws std::invalid_argument.
class QIRVO_ZAZE_API DataSet : public OwningVector<DataRow> {
 public:
  /// Null when the row has no such column.
  DataColumnBase* getCellValue(std::size_t row, const std::string& columnName) const;
  /// Columns are counted in the order of their names, not in that of the query.
  DataColumnBase* getCellValue(std::size_t row, std::size_t column) const;

 private:
  const DataRow& rowAt(std::size_t row) const;
};

}  // namespace Qirvo
