#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "DataColumnBase.h"
#include "ZazeExport.h"

namespace Qirvo {

/// The columns of one row, in the byte order of their names. Owns them.
class QIRVO_ZAZE_API DataRow {
 public:
  using Columns = std::map<std::string, std::unique_ptr<DataColumnBase>>;

  DataRow() = default;
  /// The copy holds clones of the columns.
  DataRow(const DataRow& other);
  DataRow& operator=(const DataRow&) = delete;

  /// Takes ownership; null is ignored. A name that is already present keeps its first column.
  void Add(const std::string& name, DataColumnBase* column);
  /// Null when there is no such column.
  DataColumnBase* getColumn(const std::string& name) const;

  std::size_t size() const { return m_Columns.size(); }
  Columns::const_iterator begin() const { return m_Columns.begin(); }
  Columns::const_iterator end() const { return m_Columns.end(); }

 private:
  Columns m_Columns;
};

}  // namespace Qirvo
