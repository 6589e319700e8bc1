#pragma once

#include <concepts>
#include <string>
#include <vector>

#include "DataParameterBase.h"

namespace Qirvo {

/// Holds nothing, so a timestamp parameter cannot be bound. Pass a time as text.
struct QIRVO_ZAZE_API DbTimestamp {};

/// A parameter whose value is a std::string, short, long, DbTimestamp or std::vector<std::string>.
template <class T>
class QIRVO_ZAZE_API DataParameter : public DataParameterBase {
 public:
  explicit DataParameter(PARAMETER_DIRECTION direction = INPUT) : DataParameter({}, direction) {}
  DataParameter(const std::string& name, PARAMETER_DIRECTION direction)
      : DataParameterBase(name, getParamType(), direction, 0) {}

  virtual void setValue(T value) = 0;
  virtual T getValue() const = 0;

  static constexpr DataType::DATA_TYPE getParamType() {
    if (std::same_as<T, short>) return DataType::SHORTINT_TYPE;
    if (std::same_as<T, long>) return DataType::LONGINT_TYPE;
    if (std::same_as<T, DbTimestamp>) return DataType::TIMESTAMP_TYPE;
    return std::same_as<T, std::vector<std::string>> ? DataType::ARRAY : DataType::CHAR_TYPE;
  }
};

}  // namespace Qirvo
