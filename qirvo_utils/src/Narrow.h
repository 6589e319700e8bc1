#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <utility>

namespace Qirvo {

/// Converts between integer types. Throws std::range_error when the value does not fit.
template <std::integral To, std::integral From>
constexpr To narrow(From value) {
  if (!std::in_range<To>(value)) throw std::range_error("Value out of range [" + std::to_string(value) + "]");
  return static_cast<To>(value);
}

}  // namespace Qirvo
