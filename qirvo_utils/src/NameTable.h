#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Qirvo {

/// One row of a constexpr table that maps values to their names and back.
template <class Value>
struct Named {
  Value value;
  std::string_view name;
};

template <class Value, std::size_t Size>
constexpr std::optional<std::string_view> nameOf(const Named<Value> (&table)[Size], Value value) {
  for (const auto& row : table) {
    if (row.value == value) return row.name;
  }
  return std::nullopt;
}

/// Names are compared exactly.
template <class Value, std::size_t Size>
constexpr std::optional<Value> valueOf(const Named<Value> (&table)[Size], std::string_view name) {
  for (const auto& row : table) {
    if (row.name == name) return row.value;
  }
  return std::nullopt;
}

}  // namespace Qirvo
