#include "Routing/KeywordMappings.h"

#include <algorithm>

#include "Routing/KeywordMappingNotFound.h"
#include "Routing/NotFoundKeywordMappings.h"
#include "Trace.h"

namespace Qirvo::KeywordMappings {
namespace {

using Mappings = std::map<std::string, std::string>;

constexpr char WILDCARD = '?';

bool matches(const std::string& key, const std::string& keyword) {
  return std::ranges::equal(key, keyword,
                            [](char wanted, char found) { return wanted == WILDCARD || wanted == found; });
}

void traceAttempt(const std::string& key, std::string keyword) {
  QIRVO_DEBUG("Trying keyword " << key);
  for (std::size_t offset = key.find(WILDCARD); offset != std::string::npos; offset = key.find(WILDCARD, offset + 1)) {
    if (offset < keyword.size()) keyword[offset] = WILDCARD;
    QIRVO_DEBUG("Wildcard offset : " << offset << " result : " << keyword);
  }
}

void traceAttempts(Mappings::const_iterator first, Mappings::const_iterator last, const std::string& keyword) {
  for (; first != last; ++first) traceAttempt(first->first, keyword);
}

void traceMiss(const KeywordMappingNotFound& miss) {
  QIRVO_DEBUG(miss.what() << " for keyword [" << miss.getKeyword() << "] and MT [" << miss.getMessageType() << "]");
}

}  // namespace

std::string xpathOf(const Mappings& mappings, const std::string& messageType, const std::string& keyword) {
  if (const auto exact = mappings.find(keyword); exact != mappings.end()) return exact->second;

  const auto match = std::ranges::find_if(mappings, [&](const auto& entry) { return matches(entry.first, keyword); });
  if (match != mappings.end()) {
    traceAttempts(mappings.begin(), std::next(match), keyword);
    return match->second;
  }
  // An earlier miss was made with other mappings, so it only keeps the trace short and never decides the answer.
  if (NotFoundKeywordMappings::Add(keyword, messageType)) traceAttempts(mappings.begin(), mappings.end(), keyword);
  traceMiss({keyword, messageType});
  return {};
}

}  // namespace Qirvo::KeywordMappings
