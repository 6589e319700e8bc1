/*
 * Keeps one parsed template per file name in a map and hands out copies. The mutex is held through
 * lookup, parsing and copying, so threads that ask for the same new name wait for one parse.
 */
#include "Template/TemplateParserFactory.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "TraceAndThrow.h"

namespace Qirvo {
namespace {

std::mutex cacheMutex;
std::map<std::string, TemplateParser> Cache;

[[noreturn]] void fail(const std::string& templateFile, const std::string& reason) {
  QIRVO_TRACE_AND_THROW("Unable to create parser for template [" + templateFile + "] : " + reason);
}

const TemplateParser& addToCache(const std::string& templateFile) {
  QIRVO_DEBUG("Parser not in cache");
  try {
    // The name is passed twice, as key and as constructor argument. If the constructor throws, no
    // entry stays, and the next request tries again.
    const TemplateParser& parser = Cache.try_emplace(templateFile, templateFile).first->second;
    QIRVO_DEBUG("Parser created ( using Boost regex )");
    return parser;
  } catch (const std::exception& error) {
    fail(templateFile, error.what());
  } catch (...) {
    fail(templateFile, "Unspecified error");
  }
}

}  // namespace

TemplateParser TemplateParserFactory::getParser(const std::string& templateFile) {
  const std::scoped_lock lock{cacheMutex};
  const auto cached = Cache.find(templateFile);
  if (cached == Cache.end()) return addToCache(templateFile);
  QIRVO_DEBUG("Using parser from cache");
  return cached->second;
}

}  // namespace Qirvo
