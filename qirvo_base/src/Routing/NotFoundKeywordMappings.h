#pragma once

#include <pthread.h>

#include <map>
#include <set>
#include <string>

#include "BaseExport.h"

/// The pairs of keyword and message type for which one thread has found no mapping.
class QIRVO_BASE_API NotFoundKeywordMappings {
 public:
  /// Its value is the calling thread's object: null until the thread's first miss, and freed when the thread ends.
  static pthread_key_t NotFoundKey;
  static pthread_once_t NotFoundKeysCreate;

  /// A router may run this at start-up, through NotFoundKeysCreate. Otherwise the first miss does.
  static void CreateKeys();
  /// Notes a miss of the calling thread. False when the thread has missed that pair before.
  static bool Add(const std::string& keyword, const std::string& messageType);

 private:
  static bool hasKey();
  static NotFoundKeywordMappings* ofThisThread();
  static void DeleteCollections(void* mappings);

  std::map<std::string, std::set<std::string>> m_MessageTypesByKeyword;
};
