/*
 * Holds one NameValueCollection per storage, made by the first write and dropped on release.
 */
#include "Transactions/MemoryStatePersist.h"

#include "Narrow.h"
#include "Trace.h"

namespace Qirvo {

void MemoryStatePersist::internalSet(const std::string& storage, Entry entry) {
  m_Storages[storage].ChangeValue(entry.first, std::move(entry.second));
}

MemoryStatePersist::Entry MemoryStatePersist::internalGet(const std::string& storage, const std::string& key) {
  // The index operator would add an empty collection for an unknown storage, but GetString asks
  // just for those in use.
  return {key, m_Storages[storage][key]};
}

int MemoryStatePersist::internalGetItemCount(const std::string& storage) const {
  const auto found = m_Storages.find(storage);
  // The base class has already answered -1 for a storage not in use.
  return found == m_Storages.end() ? 0 : narrow<int>(found->second.getCount());
}

void MemoryStatePersist::internalInitStorage(const std::string& storage) {
  QIRVO_DEBUG("InitStorage( " << storage << " )");
}

void MemoryStatePersist::internalReleaseStorage(const std::string& storage) {
  QIRVO_DEBUG("ReleaseStorage( " << storage << " )");
  m_Storages.erase(storage);
}

}  // namespace Qirvo
