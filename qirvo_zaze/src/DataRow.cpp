#include "DataRow.h"

namespace Qirvo {

DataRow::DataRow(const DataRow& other) {
  for (const auto& [name, column] : other) Add(name, column->Clone());
}

void DataRow::Add(const std::string& name, DataColumnBase* column) {
  std::unique_ptr<DataColumnBase> owned{column};
  if (owned) m_Columns.try_emplace(m_Columns.end(), name, std::move(owned));
}

DataColumnBase* DataRow::getColumn(const std::string& name) const {
  const auto entry = m_Columns.find(name);
  return entry == m_Columns.end() ? nullptr : entry->second.get();
}

}  // namespace Qirvo
