#include "Fs/FsWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/regex.hpp>
#include <cerrno>
#include <optional>
#include <system_error>

#include "CurrentException.h"
#include "Fs/RecordLocks.h"
#include "Fs/WriterCheck.h"
#include "Handle.h"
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

/// Closing a descriptor of a file on which this process holds record locks would release them: the system is asked
/// instead whether such a file could be opened.
bool canOpenForReading(const std::string& path, const struct stat& status, RecordLocks& locks) {
  if (locks.heldOn(status)) return faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
  // Not blocking, in case a pipe has taken the file's place meanwhile.
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  close(file);
  return true;
}

std::optional<std::string> whyNotReadable(const std::string& path, RecordLocks& locks) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::generic_category().message(errno);
  if (!S_ISREG(status.st_mode)) return "not a regular file";
  if (!canOpenForReading(path, status, locks)) return std::generic_category().message(errno);
  if (status.st_size == 0) return "empty file";
  return std::nullopt;
}

bool passesOpenCheck(const std::string& path, const std::string& name, RecordLocks& locks) {
  const auto problem = whyNotReadable(path, locks);
  if (problem) QIRVO_DEBUG("Skipping file [" << name << "] error opening file [" << *problem << "]");
  return !problem;
}

// A file that is still being written would be reported cut.
bool isWrittenNoMore(WriterCheck& writers, const std::string& path, const std::string& name) {
  if (!writers.isBeingWritten(path)) return true;
  QIRVO_DEBUG("Skipping file [" << name << "] because it is open for writing");
  return false;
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
  changeWhileStopped(m_Folders, path.size() < 2 ? m_Folders : foldersOf(path));
}

void FsWatcher::internalScan() {
  if (NotificationPool* pool = m_NotificationPool) pool->setMaxReserve(1);
  while (isEnabled()) {
    try {
      scanFolders();
    } catch (...) {
      QIRVO_DEBUG("Callback failed : " << currentExceptionText() << ". Trying again in 30 seconds.");
      ThisThread::Pause(PAUSE_AFTER_FAILURE);
    }
  }
}

void FsWatcher::scanFolders() {
  if (m_Folders.empty()) ThisThread::Pause(PAUSE_AFTER_FOLDER);
  for (const std::string& folder : m_Folders) {
    QIRVO_DEBUG(passTime() << " - watcher checking folder [" << folder << "]");
    scanFolder(folder, &folder == &m_Folders.front());
    if (!ThisThread::Pause(PAUSE_AFTER_FOLDER)) return;
    QIRVO_DEBUG("[" << folder << "] -> End of file list.");
  }
}

void FsWatcher::scanFolder(const std::string& folder, bool filtered) {
  const Handle<DIR, closedir> listing{opendir(folder.c_str())};
  if (!listing) return;

  NameFilter filter{m_Filter};
  RecordLocks locks;
  WriterCheck writers{locks};
  for (const dirent* entry = readdir(listing.get()); entry && isEnabled(); entry = readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || (filtered && !filter.accepts(name))) continue;
    const std::string path = Path::Combine(folder, name);
    if (hasOption(OPEN_CHECK) && !passesOpenCheck(path, name, locks)) continue;
    if (!isWrittenNoMore(writers, path, name)) continue;
    QIRVO_DEBUG("New file available [" << name << "] !");
    report(path);
    // The host may have locked files meanwhile: while this thread waited for room in the pool, or in the callback.
    locks.forget();
  }
}

void FsWatcher::report(const std::string& path) {
  const Notification notification{std::make_unique<NotificationObject>(path, ".", 0)};
  if (NotificationPool* pool = m_NotificationPool; pool && !addToPool(*pool, notification)) return;
  if (const Callback callback = m_Callback) callback(notification.get());
}

}  // namespace Qirvo
