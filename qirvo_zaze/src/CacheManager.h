#pragma once

#include <cstddef>
#include <map>
#include <sstream>
#include <stdexcept>

namespace Qirvo {

/// Keeps a copy of a value for each key, without limit, eviction or lock. Where the values are pointers, what they
/// point to stays with whoever created it.
template <class K, class V>
class CacheManager {
 public:
  CacheManager() = default;
  CacheManager(const CacheManager&) = default;
  CacheManager& operator=(const CacheManager&) = default;
  virtual ~CacheManager() = default;

  /// A key that is already present keeps its first value.
  void Add(const K& key, const V& value) { m_Entries.try_emplace(key, value); }
  bool Contains(const K& key) const { return m_Entries.contains(key); }
  std::size_t size() const { return m_Entries.size(); }

  /// Throws std::logic_error when the key is absent. Get is the same under the name that hosts use.
  V& getValue(const K& key) { return valueIn(m_Entries, key); }
  const V& getValue(const K& key) const { return valueIn(m_Entries, key); }
  V& Get(const K& key) { return getValue(key); }
  const V& Get(const K& key) const { return getValue(key); }

 private:
  template <class Entries>
  static auto& valueIn(Entries& entries, const K& key) {
    if (const auto entry = entries.find(key); entry != entries.end()) return entry->second;
    std::ostringstream message;
    message << "Value not found in cache [" << key << "]";
    throw std::logic_error(message.str());
  }

  std::map<K, V> m_Entries;
};

}  // namespace Qirvo
