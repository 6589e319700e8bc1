#include "Routing/PluginRegistry.h"

#include <stdexcept>

#include "StringUtil.h"
#include "Trace.h"

namespace Qirvo {
namespace {

bool isLibrary(const std::filesystem::directory_entry& entry) {
  const std::string name = StringUtil::ToLower(entry.path().filename().native());
  return (name.ends_with(".so") || name.ends_with(".dll")) && entry.is_regular_file();
}

}  // namespace

void PluginRegistry::loadFolder(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("PluginLocation is not a valid directory");
  for (const auto& entry : std::filesystem::directory_iterator{folder}) {
    if (isLibrary(entry)) load(entry.path());
  }
}

const Plugin* PluginRegistry::find(const std::string& namespaceUri) const {
  for (const auto& [plugin, entry] : m_Entries) {
    if (plugin->acceptsNamespace(namespaceUri)) return plugin;
  }
  return nullptr;
}

void PluginRegistry::load(const std::string& path) {
  // The code stays mapped after its release: an exception in flight, or a thread's key destructor, may still need it.
  Library library{dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)};
  if (!library) {
    const std::string reason = dlerror();
    QIRVO_TRACE("Cannot load plugin: " << path);
    QIRVO_DEBUG(reason);
    return;
  }
  std::unique_ptr<Plugin> plugin = createPlugin(library, path);
  if (!plugin) {
    QIRVO_TRACE(path << " is not a valid Qirvo plugin");
    return;
  }
  const Plugin* added = plugin.get();
  m_Entries.emplace(added, Entry{std::move(library), std::move(plugin)});
  QIRVO_DEBUG("Registered plugin: " << added->m_Name << " version: " << added->m_Version);
}

std::unique_ptr<Plugin> PluginRegistry::createPlugin(const Library& library, const std::string& path) {
  const auto entryPoint = reinterpret_cast<decltype(&getPluginInfo)>(dlsym(library.get(), "getPluginInfo"));
  try {
    return std::unique_ptr<Plugin>{entryPoint ? entryPoint() : nullptr};
  } catch (...) {
    clear();
    QIRVO_TRACE("Unable to load evaluator from file: " << path);
    throw;
  }
}

}  // namespace Qirvo
