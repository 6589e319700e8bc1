#include "DataParameterBase.h"

#include <stdexcept>
#include <utility>

#include "DataParameter.h"
#include "Narrow.h"

namespace Qirvo {
namespace {

[[noreturn]] void refuse() { throw std::logic_error("Not supported by this data type"); }

template <class Typed, class Parameter>
Typed& as(Parameter& parameter) {
  auto* typed = dynamic_cast<Typed*>(&parameter);
  if (!typed) refuse();
  return *typed;
}

}  // namespace

DataParameterBase::DataParameterBase(std::string name, DataType::DATA_TYPE type, PARAMETER_DIRECTION direction,
                                     unsigned int dimension)
    : m_Name(std::move(name)), m_Direction(direction), m_Type(type), m_Dimension(dimension) {}

void DataParameterBase::setString(std::string text) { as<DataParameter<std::string>>(*this).setValue(std::move(text)); }

void DataParameterBase::setDate(std::string text) { setString(std::move(text)); }

std::string DataParameterBase::getString() const { return as<const DataParameter<std::string>>(*this).getValue(); }

void DataParameterBase::setLong(long value) { as<DataParameter<long>>(*this).setValue(value); }

long DataParameterBase::getLong() const { return as<const DataParameter<long>>(*this).getValue(); }

int DataParameterBase::getInt() const { return narrow<int>(getLong()); }

void DataParameterBase::setShort(short value) { as<DataParameter<short>>(*this).setValue(value); }

short DataParameterBase::getShort() const { return as<const DataParameter<short>>(*this).getValue(); }

void DataParameterBase::push_back(const std::string&) { refuse(); }

const std::string& DataParameterBase::getElement(unsigned int) const { refuse(); }

}  // namespace Qirvo
