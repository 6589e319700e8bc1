#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "DataParameter.h"
#include "Narrow.h"
#include "ODBCIndicator.h"

namespace Qirvo {

/// What the ODBC parameters share: the indicator that is bound beside the value.
template <class T>
class QIRVO_ZAZE_API ODBCParameterBase : public DataParameter<T> {
 public:
  using DataParameter<T>::DataParameter;

  void* getIndicatorValue() override { return &m_Indicator; }
  bool isNULLValue() const override { return m_Indicator == ODBCIndicator::NULL_DATA; }

 protected:
  ODBCIndicator::Value m_Indicator = 0;
};

/// A parameter in the form that an ODBC driver reads and writes. This one holds a short or a long.
template <class T>
class QIRVO_ZAZE_API ODBCParameter : public ODBCParameterBase<T> {
 public:
  using ODBCParameterBase<T>::ODBCParameterBase;

  void setValue(T value) override {
    m_Value = narrow<Bound>(value);
    this->m_Indicator = 0;
    if (this->getDimension() == 0) this->setDimension(sizeof m_Value);
  }
  T getValue() const override { return m_Value; }
  const void* getReadStoragePointer() const override { return &m_Value; }

 private:
  // To ODBC a long has 32 bits on every platform.
  using Bound = std::conditional_t<std::is_same_v<T, long>, std::int32_t, T>;

  Bound m_Value = 0;
};

/// Holds a text, a date, a large text or a binary value.
template <>
class QIRVO_ZAZE_API ODBCParameter<std::string> : public ODBCParameterBase<std::string> {
 public:
  using ODBCParameterBase::ODBCParameterBase;

  void setValue(std::string value) override;
  std::string getValue() const override;
  void setDimension(unsigned int dimension) override;
  unsigned int getDimension() const override { return DataParameterBase::getDimension() + 1; }
  const void* getReadStoragePointer() const override { return m_Buffer.empty() ? nullptr : m_Buffer.data(); }

 private:
  bool isBoundAsBytes() const;

  std::string m_Buffer;
};

template <>
class QIRVO_ZAZE_API ODBCParameter<DbTimestamp> : public ODBCParameterBase<DbTimestamp> {
 public:
  using ODBCParameterBase::ODBCParameterBase;

  void setValue(DbTimestamp) override {
    if (getDimension() == 0) setDimension(1);
  }
  DbTimestamp getValue() const override { return {}; }
};

/// Holds an array, which is bound element by element.
template <>
class QIRVO_ZAZE_API ODBCParameter<std::vector<std::string>> : public ODBCParameterBase<std::vector<std::string>> {
 public:
  using ODBCParameterBase::ODBCParameterBase;

  void setValue(std::vector<std::string> elements) override { m_Elements = std::move(elements); }
  std::vector<std::string> getValue() const override { return m_Elements; }
  void push_back(const std::string& element) override { m_Elements.push_back(element); }
  const std::string& getElement(unsigned int index) const override { return m_Elements.at(index); }
  unsigned int getDimension() const override { return narrow<unsigned int>(m_Elements.size()); }
  const void* getReadStoragePointer() const override { return &m_Elements; }

 private:
  std::vector<std::string> m_Elements;
};

}  // namespace Qirvo
