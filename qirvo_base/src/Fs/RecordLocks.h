#pragma once

#include <sys/stat.h>

#include <optional>
#include <set>
#include <utility>

namespace Qirvo {

/// Tells whether this process holds a POSIX record lock (fcntl F_SETLK) on a file. Closing any descriptor of such a
/// file, even one opened only to look at it, releases every lock that the process holds on it, so such a file must
/// not be opened. Open-file-description locks, flock locks and the locks of other processes outlive such a close and
/// do not count.
/// For one thread. It reads /proc/locks once, and again after forget().
class RecordLocks {
 public:
  bool heldOn(const struct stat& file);
  /// The process may have taken locks since the last look.
  void forget() { m_Locked.reset(); }

 private:
  using FileId = std::pair<ino_t, dev_t>;

  std::optional<std::set<FileId>> m_Locked;
};

}  // namespace Qirvo
