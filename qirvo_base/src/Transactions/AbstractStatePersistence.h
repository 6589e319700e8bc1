#pragma once

#include <set>
#include <string>
#include <utility>

#include "BaseExport.h"

namespace Qirvo {

/// A program's state, as values under keys in named storages. A storage is in use from its first Set until it is
/// released. Used by one thread at a time.
class QIRVO_BASE_API AbstractStatePersistence {
 public:
  virtual ~AbstractStatePersistence();

  /// Lets the implementation prepare the storage, which is not yet in use for that.
  void InitStorage(const std::string& storage) { internalInitStorage(storage); }
  void ReleaseStorage(const std::string& storage);

  void Set(const std::string& storage, const std::string& key, const std::string& value);
  void Set(const std::string& storage, const std::string& key, int value) { Set(storage, key, std::to_string(value)); }

  /// The empty text when the storage or the key is absent.
  std::string GetString(const std::string& storage, const std::string& key);
  /// The number that the value begins with, or 0.
  int GetInt(const std::string& storage, const std::string& key);
  /// -1 for a storage that is not in use.
  int getItemCount(const std::string& storage) const;

 protected:
  /// A key and its value.
  using Entry = std::pair<std::string, std::string>;

  AbstractStatePersistence();
  AbstractStatePersistence(const AbstractStatePersistence&) = default;
  AbstractStatePersistence& operator=(const AbstractStatePersistence&) = default;

  virtual void internalSet(const std::string& storage, Entry entry) = 0;
  virtual Entry internalGet(const std::string& storage, const std::string& key) = 0;
  virtual int internalGetItemCount(const std::string& storage) const = 0;
  virtual void internalInitStorage(const std::string& storage) = 0;
  virtual void internalReleaseStorage(const std::string& storage) = 0;

 private:
  std::set<std::string> m_StoragesInUse;
};

}  // namespace Qirvo
