#include "DataRow.h"

#include <algorithm>

namespace Qirvo {

DataRow::DataRow(const DataRow& other) : DataRow() {
  for (const auto& [name, column] : other) Add(name, column->Clone());
}

void DataRow::Add(const std::string& name, DataColumnBase* column) {
  std::unique_ptr<DataColumnBase> owned{column};
  if (!owned || getColumn(name)) return;

  auto names = std::make_shared<Names>(*m_Names);
  const auto place = names->insert(std::ranges::lower_bound(*names, name), name);
  m_Columns.insert(m_Columns.begin() + (place - names->begin()), std::move(owned));
  m_Names = std::move(names);
}

DataColumnBase* DataRow::getColumn(const std::string& name) const {
  const auto place = std::ranges::lower_bound(*m_Names, name);
  return place != m_Names->end() && *place == name ? m_Columns[place - m_Names->begin()].get() : nullptr;
}

}  // namespace Qirvo
