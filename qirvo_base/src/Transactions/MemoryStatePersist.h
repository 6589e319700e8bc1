/*
 * Implements the storage hooks of its base class on a map in memory; callers reach them through
 * the public methods of the base.
 */
#pragma once

#include <map>
#include <string>

#include "NameValueCollection.h"
#include "Transactions/AbstractStatePersistence.h"

namespace Qirvo {

/// Keeps the state in memory, for the life of the object.
class QIRVO_BASE_API MemoryStatePersist : public AbstractStatePersistence {
 protected:
  void internalSet(const std::string& storage, Entry entry) override;
  Entry internalGet(const std::string& storage, const std::string& key) override;
  int internalGetItemCount(const std::string& storage) const override;
  void internalInitStorage(const std::string& storage) override;
  void internalReleaseStorage(const std::string& storage) override;

 private:
  // Initializing a storage adds no entry here; the first write does.
  std::map<std::string, NameValueCollection> m_Storages;
};

}  // namespace Qirvo
