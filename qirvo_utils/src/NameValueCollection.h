#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "UtilsExport.h"

namespace Qirvo {

/// Text pairs in the order they were added. A name may occur more than once; a lookup is case-sensitive and finds
/// the first pair of that name.
class QIRVO_UTILS_API NameValueCollection {
 public:
  using Pair = std::pair<std::string, std::string>;

  NameValueCollection() = default;
  NameValueCollection(std::initializer_list<Pair> pairs) : m_Data(pairs) {}

  /// Appends the pair, also when the name is already present.
  void Add(std::string name, std::string value) { m_Data.emplace_back(std::move(name), std::move(value)); }
  /// Gives the first pair of that name the value, or appends the pair.
  void ChangeValue(std::string_view name, std::string value);
  /// Removes the first pair of that name, if there is one.
  void Remove(std::string_view name);
  void Clear() { m_Data.clear(); }

  /// The value, or the empty text when the name is absent.
  std::string operator[](std::string_view name) const;
  /// The value, or null when the name is absent. Valid until the collection changes.
  const std::string* find(std::string_view name) const;
  bool ContainsKey(std::string_view name) const { return find(name) != nullptr; }

  /// The index must be below getCount().
  Pair& operator[](std::size_t index) { return m_Data[index]; }
  const Pair& operator[](std::size_t index) const { return m_Data[index]; }

  std::size_t getCount() const { return m_Data.size(); }
  /// The most pairs that a collection can ever hold.
  std::size_t getCapacity() const { return m_Data.max_size(); }
  const std::vector<Pair>& getData() const { return m_Data; }

  /// "[name] = [value]; " for each pair. Use Secrets::Masked first where the text is shown or stored.
  std::string ToString() const;
  /// A document with one element for each pair, holding its trimmed value.
  /// Throws std::runtime_error when a name is not an XML name.
  std::string ConvertToXml(const std::string& rootName) const;
  void Dump() const {}

 private:
  std::vector<Pair> m_Data;
};

}  // namespace Qirvo
