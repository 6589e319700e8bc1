#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DataCommand.h"
#include "DataSet.h"
#include "ODBCStatement.h"

namespace Qirvo {

/// Reads the result of a query that has been executed. No column is bound to a buffer: the sizes that drivers
/// describe are too small for what they deliver, so each value is asked for until it is whole.
class ODBCResultReader {
 public:
  explicit ODBCResultReader(const ODBCStatement& statement) : m_Statement(statement) {}

  /// Gives the command the descriptions of the result's columns.
  void describe(DataCommand& command) const;
  /// Fetches up to that many rows, where 0 means all, with the columns that the command describes.
  std::unique_ptr<DataSet> getDataSet(const DataCommand& command, std::size_t maxRows);

 private:
  /// A column of the result, and the place that its name gives it in a row.
  struct Field {
    SQLUSMALLINT number;
    const DataColumnBase* description;
    std::size_t place;
  };

  DataColumnBase describeColumn(SQLUSMALLINT number) const;
  /// In the order of the result, which is the only one in which every driver gives values. Of two columns with the
  /// same name, only the first.
  static std::vector<Field> fieldsOf(const DataCommand& command, const DataRow::Names& names);

  bool fetch();
  DataRow::Columns readCells(const std::vector<Field>& fields);
  std::unique_ptr<DataColumnBase> readCell(SQLUSMALLINT number, const DataColumnBase& description);
  template <class Integer>
  Integer readInteger(SQLUSMALLINT number, SQLSMALLINT cType);
  /// Valid until the next value is read.
  std::string_view readBytes(SQLUSMALLINT number, SQLSMALLINT cType);

  const ODBCStatement& m_Statement;
  std::string m_Buffer = std::string(4096, '\0');
};

}  // namespace Qirvo
