#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Qirvo {

/// Lists watched folders and opens, leases and closes watched files on a thread of its own, whose descriptor table
/// holds none of the process's descriptors. POSIX record locks belong to the descriptor table that took them, and a
/// close releases only the locks of its own table: so the locks that the process holds on these files and folders
/// survive whatever this does, and its sockets and files are not kept open by it either. That thread calls nothing
/// that uses the process's descriptors (no tracing, no pool), and the signals of the process go to its other threads:
/// it only hands its answers back.
/// For one thread at a time. Throws std::system_error when no thread can be created.
class FileInspector {
 public:
  struct Verdict {
    /// Why the file fails the open check, when it was asked for.
    std::optional<std::string> unreadable;
    /// Whether a process holds it open for writing, or maps it for writing.
    bool beingWritten = false;
  };

  FileInspector();
  FileInspector(const FileInspector&) = delete;
  FileInspector& operator=(const FileInspector&) = delete;
  ~FileInspector();

  /// The names in the folder, "." and ".." included, in the order in which the system lists them. None when it cannot
  /// be listed. Forgets the writers, as forgetWriters does.
  std::vector<std::string> list(const std::string& folder);
  /// Looks at the file as it is now. The open check passes only a regular file that can be read and is not empty.
  /// Writers are told by a read lease; where none can be had, by one look through the descriptors of the processes
  /// that this one may inspect, which serves until the writers are forgotten.
  Verdict inspect(const std::string& path, bool openCheck);
  /// Processes may have opened files for writing since the last look through their descriptors.
  void forgetWriters() { m_WrittenFiles.reset(); }

  /// Why the thread shares the process's descriptor table, where the system refused it one of its own. Then each
  /// close of a watched file releases the process's record locks on it.
  const std::optional<std::string>& sharedTable() const { return m_SharedTable; }

 private:
  using FileId = std::pair<dev_t, ino_t>;

  /// Runs the task on the inspecting thread, and returns when it is done. What it throws is thrown here.
  void run(const std::function<void()>& task);
  void serve();
  /// These run on the inspecting thread.
  Verdict judge(const std::string& path, bool openCheck);
  bool isBeingWritten(int file, FileId id);
  bool isInWrittenFiles(FileId file);

  std::optional<std::string> m_SharedTable;
  /// Filled on the inspecting thread, where a lease cannot tell.
  std::optional<std::set<FileId>> m_WrittenFiles;

  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  const std::function<void()>* m_Task = nullptr;
  std::exception_ptr m_Failure;
  bool m_Started = false;
  bool m_Stopping = false;
  /// Last, so that the thread starts once the members above are made, and ends before they go.
  std::thread m_Thread;
};

}  // namespace Qirvo
