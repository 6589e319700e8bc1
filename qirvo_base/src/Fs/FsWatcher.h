#pragma once

#include <string>
#include <vector>

#include "AbstractWatcher.h"

namespace Qirvo {

class FileInspector;

/// Reports the entries of a list of folders by their paths, on every pass for as long as they are there, but not a file
/// while a process holds it open for writing. The POSIX record locks of its own process on the watched files and
/// folders outlive its looks at them.
class QIRVO_BASE_API FsWatcher : public AbstractWatcher {
 public:
  /// Watch option: report only regular files that can be read and are not empty.
  static constexpr int OPEN_CHECK = 2;

  /// The path holds the folders, separated by ";". The filter is a regular expression that the whole of a name in
  /// the first folder must match; the other folders are not filtered.
  FsWatcher(NotificationPool* pool, const std::string& path, std::string filter);
  FsWatcher(Callback callback, const std::string& path, std::string filter);
  FsWatcher(const FsWatcher&) = default;
  FsWatcher& operator=(const FsWatcher&) = default;
  ~FsWatcher() override { stopScan(); }

  /// These restart a running scan. A path of fewer than two characters leaves the folders as they are.
  void setPath(const std::string& path) { initScanPaths(path); }
  void setFilter(const std::string& filter) { changeWhileStopped(m_Filter, filter); }

 protected:
  void initScanPaths(const std::string& path);
  void internalScan() override;

 private:
  void scanFolders(FileInspector& files);
  void scanFolder(FileInspector& files, const std::string& folder, bool filtered);
  void report(const std::string& path);

  std::vector<std::string> m_Folders;
  std::string m_Filter;
};

}  // namespace Qirvo
