#include "Routing/NotFoundKeywordMappings.h"

#include <memory>

#include "Trace.h"

pthread_key_t NotFoundKeywordMappings::NotFoundKey;
pthread_once_t NotFoundKeywordMappings::NotFoundKeysCreate = PTHREAD_ONCE_INIT;

void NotFoundKeywordMappings::CreateKeys() { hasKey(); }

bool NotFoundKeywordMappings::Add(const std::string& keyword, const std::string& messageType) {
  NotFoundKeywordMappings* mappings = ofThisThread();
  return !mappings || mappings->m_MessageTypesByKeyword[keyword].insert(messageType).second;
}

bool NotFoundKeywordMappings::hasKey() {
  static const bool created = [] {
    Qirvo::announceThreadKeys("keyword mappings");
    const int error = pthread_key_create(&NotFoundKey, DeleteCollections);
    if (error != 0) QIRVO_TRACE("An error occured while creating keyword mappings key [" << error << "]");
    return error == 0;
  }();
  return created;
}

NotFoundKeywordMappings* NotFoundKeywordMappings::ofThisThread() {
  if (!hasKey()) return nullptr;
  if (void* existing = pthread_getspecific(NotFoundKey)) return static_cast<NotFoundKeywordMappings*>(existing);
  auto mappings = std::make_unique<NotFoundKeywordMappings>();
  if (const int error = pthread_setspecific(NotFoundKey, mappings.get())) {
    QIRVO_TRACE("Set thread specific keyword mappings failed [" << error << "]");
    return nullptr;
  }
  return mappings.release();
}

void NotFoundKeywordMappings::DeleteCollections(void* mappings) {
  delete static_cast<NotFoundKeywordMappings*>(mappings);
}
