#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DataType.h"

namespace Qirvo {

/// One name of an XML record, and the table columns that receive its value.
class DbDadElement {
 public:
  static constexpr DataType::DATA_TYPE UNDEFINED_TYPE{};
  static constexpr int NO_LENGTH = -1;

  explicit DbDadElement(std::string name = "UNNAMED", DataType::DATA_TYPE type = UNDEFINED_TYPE, int length = NO_LENGTH,
                        std::string format = {})
      : m_Name(std::move(name)), m_Type(type), m_Length(length), m_Format(std::move(format)) {}

  std::string name() const { return m_Name; }
  DataType::DATA_TYPE type() const { return m_Type; }
  int length() const { return m_Length; }
  /// What follows "DATE" or "BLOB" in the type text.
  std::string format() const { return m_Format; }

  const std::vector<std::string>& columnNames() const { return m_ColumnNames; }
  void addColumnName(const std::string& column) { m_ColumnNames.push_back(column); }

 private:
  std::string m_Name;
  DataType::DATA_TYPE m_Type;
  int m_Length;
  std::string m_Format;
  std::vector<std::string> m_ColumnNames;
};

}  // namespace Qirvo
