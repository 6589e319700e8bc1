/*
 * Decides which calls reach the storage hooks of a derived class. A set of names records the
 * storages in use, and reads of other storages are answered here.
 */
#include "Transactions/AbstractStatePersistence.h"

#include "StringUtil.h"
#include "Trace.h"

namespace Qirvo {

AbstractStatePersistence::AbstractStatePersistence() { QIRVO_DEBUG("CONSTRUCTOR"); }

AbstractStatePersistence::~AbstractStatePersistence() { QIRVO_DEBUG("DESTRUCTOR"); }

// The hook runs first, so if it throws, the storage still counts as in use.
void AbstractStatePersistence::ReleaseStorage(const std::string& storage) {
  internalReleaseStorage(storage);
  m_StoragesInUse.erase(storage);
}

void AbstractStatePersistence::Set(const std::string& storage, const std::string& key, const std::string& value) {
  if (!m_StoragesInUse.contains(storage)) {
    internalInitStorage(storage);
    // Noted after the hook has returned: if preparing the storage throws, the next Set prepares it
    // again.
    m_StoragesInUse.insert(storage);
  }
  internalSet(storage, {key, value});
}

std::string AbstractStatePersistence::GetString(const std::string& storage, const std::string& key) {
  return m_StoragesInUse.contains(storage) ? internalGet(storage, key).second : "";
}

int AbstractStatePersistence::GetInt(const std::string& storage, const std::string& key) {
  return StringUtil::ParseInt(GetString(storage, key));
}

int AbstractStatePersistence::getItemCount(const std::string& storage) const {
  return m_StoragesInUse.contains(storage) ? internalGetItemCount(storage) : -1;
}

}  // namespace Qirvo
