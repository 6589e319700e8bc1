#pragma once

#include <algorithm>
#include <concepts>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataColumnBase.h"

namespace Qirvo {

/// A column that holds a std::string, a short or a long.
template <class T>
class QIRVO_ZAZE_API DataColumn : public DataColumnBase {
 public:
  /// A text column with a dimension starts with a buffer for that many bytes and a NUL.
  DataColumn(unsigned int dimension, int scale, const std::string& name)
      : DataColumnBase(dimension, scale, name, getColType(), {}) {
    if (IS_TEXT && dimension > 0) m_Buffer = std::make_unique<std::vector<char>>(std::size_t{dimension} + 1);
  }
  DataColumn(const DataColumn&) = delete;
  DataColumn& operator=(const DataColumn&) = delete;

  /// A text column gives up its buffer.
  virtual void setValue(T value) {
    m_Value = std::move(value);
    m_Buffer.reset();
  }
  virtual T getValue() {
    Sync();
    return m_Value;
  }

  DataColumnBase* Clone() override { return cloneAs<DataColumn>(getName()); }
  void Clear() override {
    if (m_Buffer) std::ranges::fill(*m_Buffer, '\0');
    m_Value = T{};
  }
  std::string Dump() override { return "derived"; }

  void* getStoragePointer() override {
    if constexpr (!IS_TEXT) return &m_Value;
    return m_Buffer ? m_Buffer->data() : nullptr;
  }
  void Sync() override {
    if constexpr (IS_TEXT) {
      if (m_Buffer) m_Value.assign(m_Buffer->begin(), std::ranges::find(*m_Buffer, '\0'));
    }
  }

  static constexpr DataType::DATA_TYPE getColType() {
    if (IS_TEXT) return DataType::CHAR_TYPE;
    return std::same_as<T, short> ? DataType::SHORTINT_TYPE : DataType::LONGINT_TYPE;
  }

 protected:
  static constexpr bool IS_TEXT = std::same_as<T, std::string>;

  template <class Column>
  Column* cloneAs(const std::string& name) {
    // The dimension is set afterwards so that the clone never has a buffer.
    auto clone = std::make_unique<Column>(0, getScale(), name);
    clone->setDimension(getDimension());
    clone->setBaseType(getBaseType());
    clone->setValue(getValue());
    return clone.release();
  }

 private:
  T m_Value{};
  std::unique_ptr<std::vector<char>> m_Buffer;
};

}  // namespace Qirvo
