#include "Fs/RecordLocks.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Fs/NumberedEntries.h"
#include "Path.h"

namespace Qirvo {
namespace {

/// This process as /proc/locks names it: by its thread group, in the process namespace of /proc.
std::string thisProcess() {
  char number[32] = {};
  const ssize_t length = readlink("/proc/self", number, sizeof number - 1);
  return length > 0 ? std::string(number, static_cast<std::size_t>(length)) : std::to_string(getpid());
}

/// "1: POSIX  ADVISORY  READ 4242 fe:00:1234 0 EOF", with "->" after the number for a lock that is still waited for.
std::optional<std::pair<ino_t, dev_t>> fileLockedBy(const std::string& process, const std::string& line) {
  std::istringstream fields{line};
  std::string number, kind, mode, access, holder, file;
  fields >> number >> kind;
  if (kind == "->") fields >> kind;
  if (!(fields >> mode >> access >> holder >> file) || kind != "POSIX" || holder != process) return std::nullopt;
  unsigned int major = 0;
  unsigned int minor = 0;
  unsigned long long inode = 0;
  if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) return std::nullopt;
  return std::pair{static_cast<ino_t>(inode), makedev(major, minor)};
}

/// What the system shows of a descriptor lists the locks of its own process on the file, and no others.
bool listsRecordLock(const std::string& fdInfo) {
  std::ifstream info{fdInfo};
  for (std::string line; std::getline(info, line);) {
    if (line.starts_with("lock:") && line.find(" POSIX ") != std::string::npos) return true;
  }
  return false;
}

/// stat can name the device of a file otherwise than /proc/locks does (a subvolume, an overlay): then the process's own
/// descriptors of the file tell.
bool isLockedThroughOwnDescriptor(const struct stat& file) {
  const std::string descriptors = "/proc/thread-self/fd";
  bool locked = false;
  forEachNumberIn(descriptors, [&](const std::string& descriptor) {
    struct stat status {};
    if (locked || stat(Path::Combine(descriptors, descriptor).c_str(), &status) != 0) return;
    if (status.st_dev != file.st_dev || status.st_ino != file.st_ino) return;
    locked = listsRecordLock(Path::Combine("/proc/thread-self/fdinfo", descriptor));
  });
  return locked;
}

}  // namespace

bool RecordLocks::heldOn(const struct stat& file) {
  if (!m_Locked) {
    auto& locked = m_Locked.emplace();
    const std::string process = thisProcess();
    std::ifstream locks{"/proc/locks"};
    for (std::string line; std::getline(locks, line);) {
      if (const auto id = fileLockedBy(process, line)) locked.insert(*id);
    }
  }
  if (m_Locked->contains({file.st_ino, file.st_dev})) return true;
  const auto sameInode = m_Locked->lower_bound({file.st_ino, 0});
  return sameInode != m_Locked->end() && sameInode->first == file.st_ino && isLockedThroughOwnDescriptor(file);
}

}  // namespace Qirvo
