#include "DataColumnBase.h"

#include <stdexcept>

#include "DataColumn.h"
#include "Narrow.h"
#include "StringUtil.h"

namespace Qirvo {

DataColumnBase::DataColumnBase(unsigned int dimension, int scale, const std::string& name, DataType::DATA_TYPE type,
                               DataType::DATA_TYPE baseType)
    : m_Type(type), m_BaseType(baseType), m_Dimension(dimension), m_Scale(scale) {
  setName(name);
}

void DataColumnBase::setName(const std::string& name) {
  m_Name = name.empty() ? nullptr : std::make_shared<const std::string>(name);
}

std::string DataColumnBase::getString() { return dynamic_cast<DataColumn<std::string>&>(*this).getValue(); }

short DataColumnBase::getShort() { return dynamic_cast<DataColumn<short>&>(*this).getValue(); }

long DataColumnBase::getLong() {
  if (auto* number = dynamic_cast<DataColumn<long>*>(this)) return number->getValue();
  if (auto* text = dynamic_cast<DataColumn<std::string>*>(this)) return StringUtil::ParseLong(text->getValue());
  throw std::runtime_error("invalid cast");
}

int DataColumnBase::getInt() { return narrow<int>(getLong()); }

}  // namespace Qirvo
