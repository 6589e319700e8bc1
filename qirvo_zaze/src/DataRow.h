#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataColumnBase.h"
#include "ZazeExport.h"

namespace Qirvo {

/// The columns of one row, in the byte order of their names. Owns them.
class QIRVO_ZAZE_API DataRow {
 public:
  /// Sorted, and each name once. The rows of a result share them.
  using Names = std::vector<std::string>;
  using Columns = std::vector<std::unique_ptr<DataColumnBase>>;

  /// Yields each name with its column.
  class const_iterator {
   public:
    const_iterator(const DataRow& row, std::size_t index) : m_Row(&row), m_Index(index) {}

    std::pair<const std::string&, DataColumnBase*> operator*() const {
      return {(*m_Row->m_Names)[m_Index], m_Row->m_Columns[m_Index].get()};
    }
    const_iterator& operator++() {
      ++m_Index;
      return *this;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    const DataRow* m_Row;
    std::size_t m_Index;
  };

  DataRow() : m_Names(std::make_shared<const Names>()) {}
  /// There must be a column for each name, in the same order.
  DataRow(std::shared_ptr<const Names> names, Columns columns)
      : m_Names(std::move(names)), m_Columns(std::move(columns)) {}
  /// The copy holds clones of the columns.
  DataRow(const DataRow& other);
  DataRow& operator=(const DataRow&) = delete;

  /// Takes ownership; null is ignored. A name that is already present keeps its first column.
  void Add(const std::string& name, DataColumnBase* column);
  /// These are null when there is no such column.
  DataColumnBase* getColumn(const std::string& name) const;
  DataColumnBase* getColumn(std::size_t index) const { return index < size() ? m_Columns[index].get() : nullptr; }

  std::size_t size() const { return m_Columns.size(); }
  const_iterator begin() const { return {*this, 0}; }
  const_iterator end() const { return {*this, size()}; }

 private:
  std::shared_ptr<const Names> m_Names;
  Columns m_Columns;
};

}  // namespace Qirvo
