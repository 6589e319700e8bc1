/*
 * Scans the watched folders in a loop until the watcher is disabled. Each name passes the filter,
 * where one applies, and then an inspection of the file; what is left goes to the pool and the
 * callback as a path. No record is kept of what was reported, so a file that stays is reported
 * again on the next pass.
 */
#include "Fs/FsWatcher.h"

#include <boost/regex.hpp>
#include <optional>

#include "CurrentException.h"
#include "Fs/FileInspector.h"
#include "Path.h"
#include "StringUtil.h"
#include "Trace.h"

namespace Qirvo {
namespace {

using namespace std::chrono_literals;

constexpr auto PAUSE_AFTER_FOLDER = 5s;
constexpr auto PAUSE_AFTER_FAILURE = 30s;

std::vector<std::string> foldersOf(const std::string& path) {
  std::vector<std::string> folders;
  StringUtil tokens{path};
  tokens.Split(";");
  while (tokens.MoreTokens()) folders.push_back(tokens.NextToken());
  return folders;
}

/// Compiles its expression for the first name, so that a bad one does no harm while the folder is empty.
class NameFilter {
 public:
  explicit NameFilter(std::string expression) : m_Expression(std::move(expression)) {}

  bool accepts(const std::string& name) {
    if (!m_Compiled) m_Compiled.emplace(m_Expression);
    if (boost::regex_match(name, *m_Compiled)) return true;
    QIRVO_DEBUG("Skipping file [" << name << "] because it doesn't match the filter [" << m_Expression << "]");
    return false;
  }

 private:
  std::string m_Expression;
  std::optional<boost::regex> m_Compiled;
};

// Without the open check, unreadable stays empty and only beingWritten can reject, so a subfolder
// passes.
bool passesChecks(const FileInspector::Verdict& verdict, const std::string& name) {
  if (verdict.unreadable) {
    QIRVO_DEBUG("Skipping file [" << name << "] error opening file [" << *verdict.unreadable << "]");
    return false;
  }
  // A file that is still being written would be reported cut.
  if (verdict.beingWritten) QIRVO_DEBUG("Skipping file [" << name << "] because it is open for writing");
  return !verdict.beingWritten;
}

// Traced here, on the scanning thread, because the inspector's own thread must not trace.
void warnOfSharedDescriptors(const FileInspector& files) {
  if (const auto& reason = files.sharedTable()) {
    QIRVO_DEBUG("Watched files share the process's descriptors ["
                << *reason << "]: closing them releases the process's record locks on them");
  }
}

}  // namespace

FsWatcher::FsWatcher(NotificationPool* pool, const std::string& path, std::string filter)
    : AbstractWatcher(pool), m_Filter(std::move(filter)) {
  initScanPaths(path);
}

FsWatcher::FsWatcher(Callback callback, const std::string& path, std::string filter)
    : AbstractWatcher(callback), m_Filter(std::move(filter)) {
  initScanPaths(path);
}

void FsWatcher::initScanPaths(const std::string& path) {
  // Passing m_Folders back keeps the list: "/" has one character and changes nothing, while
  // "/a;/b" gives two folders.
  changeWhileStopped(m_Folders, path.size() < 2 ? m_Folders : foldersOf(path));
}

void FsWatcher::internalScan() {
  if (NotificationPool* pool = m_NotificationPool) pool->setMaxReserve(1);
  std::optional<FileInspector> files;
  while (isEnabled()) {
    try {
      // Made inside the try, so that a failure to create the inspector's thread is retried after
      // the pause like any other. Once made, it serves all later passes.
      if (!files) warnOfSharedDescriptors(files.emplace());
      scanFolders(*files);
    } catch (...) {
      QIRVO_DEBUG("Callback failed : " << currentExceptionText() << ". Trying again in 30 seconds.");
      ThisThread::Pause(PAUSE_AFTER_FAILURE);
    }
  }
}

void FsWatcher::scanFolders(FileInspector& files) {
  // With no folders the loop below never pauses, and internalScan would spin.
  if (m_Folders.empty()) ThisThread::Pause(PAUSE_AFTER_FOLDER);
  for (const std::string& folder : m_Folders) {
    QIRVO_DEBUG(passTime() << " - watcher checking folder [" << folder << "]");
    // The first folder is told by its address, not its text: a folder listed twice is filtered
    // only in first place.
    scanFolder(files, folder, &folder == &m_Folders.front());
    if (!ThisThread::Pause(PAUSE_AFTER_FOLDER)) return;
    QIRVO_DEBUG("[" << folder << "] -> End of file list.");
  }
}

void FsWatcher::scanFolder(FileInspector& files, const std::string& folder, bool filtered) {
  NameFilter filter{m_Filter};
  for (const std::string& name : files.list(folder)) {
    if (!isEnabled()) return;
    // The dot entries go before the filter sees them, so an expression such as ".*" cannot let
    // them through.
    if (name == "." || name == ".." || (filtered && !filter.accepts(name))) continue;
    const std::string path = Path::Combine(folder, name);
    if (!passesChecks(files.inspect(path, hasOption(OPEN_CHECK)), name)) continue;
    QIRVO_DEBUG("New file available [" << name << "] !");
    report(path);
    // Meanwhile, in the callback or while this thread waited for room in the pool, others may have opened files.
    files.forgetWriters();
  }
}

void FsWatcher::report(const std::string& path) {
  const Notification notification{std::make_unique<NotificationObject>(path, ".", 0)};
  // A notification that addToPool turns down does not reach the callback either.
  if (NotificationPool* pool = m_NotificationPool; pool && !addToPool(*pool, notification)) return;
  if (const Callback callback = m_Callback) callback(notification.get());
}

}  // namespace Qirvo
