#pragma once

#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "Fs/RecordLocks.h"

namespace Qirvo {

/// Tells whether a process holds a regular file open for writing, so that a file is not taken before it is whole.
/// A read lease, which the system grants only while nobody has the file open for writing and which is given back at
/// once, answers for every process. Where no lease can be had (a file of another user while the process lacks
/// CAP_LEASE, a file system without leases), the open files of the processes in /proc are looked through instead,
/// and that shows only the processes whose files this one may inspect.
/// A file on which this process holds a record lock is not opened, since closing it would release the locks: its
/// writers are looked for in /proc alone.
/// For one thread. Make one for each listing of a folder: it reads /proc at most once.
class WriterCheck {
 public:
  explicit WriterCheck(RecordLocks& locks) : m_Locks(locks) {}

  /// False for anything that is no regular file, and for a path that is gone.
  bool isBeingWritten(const std::string& path);

 private:
  using FileId = std::pair<dev_t, ino_t>;

  bool isInWrittenFiles(FileId file);

  RecordLocks& m_Locks;
  std::optional<std::set<FileId>> m_WrittenFiles;
};

}  // namespace Qirvo
