#pragma once

#include <iterator>
#include <optional>

/// Finds keys in a map that is asked for them mostly in their own order, as a router asks for the items of a batch:
/// the entry after the one found last is tried before the map is searched.
template <class Map>
class InOrder {
 public:
  /// The map must be the same on every call, and may grow between calls.
  typename Map::const_iterator find(const Map& map, const typename Map::key_type& key) {
    const auto found = m_Next && *m_Next != map.end() && (*m_Next)->first == key ? *m_Next : map.find(key);
    if (found != map.end()) m_Next = std::next(found);
    return found;
  }

 private:
  std::optional<typename Map::const_iterator> m_Next;
};
