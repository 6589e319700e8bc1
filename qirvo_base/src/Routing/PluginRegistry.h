#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Handle.h"
#include "Routing/Plugin.h"

namespace Qirvo {

/// The loaded plug-ins. Any number of threads may search at once, but none while one loads or clears.
class PluginRegistry {
 public:
  /// Adds the plug-ins of the folder and skips its other files. When a plug-in throws, the registry is cleared and the
  /// exception is passed on.
  void loadFolder(const std::filesystem::path& folder);
  /// The first plug-in that accepts the namespace, or null.
  const Plugin* find(const std::string& namespaceUri) const;
  void clear() { m_Entries.clear(); }

 private:
  using Library = Handle<void, dlclose>;
  /// The plug-in comes last, so that it is destroyed before the library that holds its code is released.
  struct Entry {
    Library library;
    std::unique_ptr<Plugin> plugin;
  };

  void load(const std::string& path);
  std::unique_ptr<Plugin> createPlugin(const Library& library, const std::string& path);

  std::map<const Plugin*, Entry> m_Entries;
};

}  // namespace Qirvo
