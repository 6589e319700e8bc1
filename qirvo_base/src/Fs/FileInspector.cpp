#include "Fs/FileInspector.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "Path.h"

namespace Qirvo {
namespace {

/// The system tells a holder that its lease is wanted with a signal. SIGIO would end the process; this one is ignored
/// unless the program asks for it.
constexpr int LEASE_BREAK_SIGNAL = SIGURG;

// Descriptors are handled by calling the system directly: a library that keeps state by descriptor number, such as a
// sanitizer or a wrapper put before the C library, would take the numbers of this thread's table for the process's.

int openFile(const char* path, int flags) {
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags | O_CLOEXEC));
}

int control(int file, int command, long argument) {
  return static_cast<int>(syscall(SYS_fcntl, file, command, argument));
}

bool statusOf(int file, struct stat& status) { return syscall(SYS_fstat, file, &status) == 0; }

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : m_Descriptor(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (m_Descriptor >= 0) syscall(SYS_close, m_Descriptor);
  }

  int get() const { return m_Descriptor; }

 private:
  int m_Descriptor;
};

/// Calls visit with the name of each entry of the folder, "." and ".." included, in the order of the listing. Nothing
/// when the folder cannot be listed.
template <class Visit>
void forEachEntry(const std::string& folder, Visit visit) {
  const Descriptor listing{openFile(folder.c_str(), O_RDONLY | O_DIRECTORY)};
  if (listing.get() < 0) return;
  alignas(dirent64) char entries[16384];
  for (long length = 0; (length = syscall(SYS_getdents64, listing.get(), entries, sizeof entries)) > 0;) {
    for (long offset = 0; offset < length;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
      visit(std::string{entry->d_name});
      offset += entry->d_reclen;
    }
  }
}

/// The entries of a folder of /proc that start with a digit: its processes, or the descriptors of a process. Processes
/// and their files come and go meanwhile, and those of other users may not be readable: each is skipped.
template <class Visit>
void forEachNumberIn(const std::string& folder, Visit visit) {
  forEachEntry(folder, [&](const std::string& name) {
    if (std::isdigit(static_cast<unsigned char>(name.front())) != 0) visit(name);
  });
}

std::string lastError() { return std::generic_category().message(errno); }

/// Gives the calling thread a descriptor table of its own, without the process's descriptors. Empty when it has one.
std::optional<std::string> separateDescriptors() {
  // A handler of the program that ran here would find none of the program's descriptors, or the wrong ones.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  if (unshare(CLONE_FILES) != 0) return lastError();
  // Closing these copies releases no lock of the process: they belong to the table that the process keeps.
  syscall(SYS_close_range, 0U, ~0U, 0U);
  return std::nullopt;
}

enum class Lease { GRANTED, REFUSED, UNAVAILABLE };

/// The system grants a read lease only while nobody holds the file open for writing or maps it for writing, and this
/// one is given back at once.
Lease takeReadLease(int file) {
  if (control(file, F_SETSIG, LEASE_BREAK_SIGNAL) != 0) return Lease::UNAVAILABLE;
  if (control(file, F_SETLEASE, F_RDLCK) == 0) {
    control(file, F_SETLEASE, F_UNLCK);
    return Lease::GRANTED;
  }
  return errno == EAGAIN ? Lease::REFUSED : Lease::UNAVAILABLE;
}

/// What the system shows of a descriptor begins "pos: <offset>", then "flags: <octal flags>".
bool isOpenForWriting(const std::string& fdInfo) {
  const Descriptor info{openFile(fdInfo.c_str(), O_RDONLY)};
  char text[256];
  const long length = info.get() < 0 ? -1 : syscall(SYS_read, info.get(), text, sizeof text - 1);
  if (length <= 0) return false;
  text[length] = '\0';
  const char* flags = std::strstr(text, "flags:");
  return flags && (std::strtoul(flags + std::strlen("flags:"), nullptr, 8) & O_ACCMODE) != O_RDONLY;
}

template <class Files>
void addFilesOpenForWriting(const std::string& process, Files& files) {
  const std::string descriptors = Path::Combine(process, "fd");
  const std::string infos = Path::Combine(process, "fdinfo");
  forEachNumberIn(descriptors, [&](const std::string& descriptor) {
    struct stat status {};
    if (stat(Path::Combine(descriptors, descriptor).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (isOpenForWriting(Path::Combine(infos, descriptor))) files.emplace(status.st_dev, status.st_ino);
  });
}

}  // namespace

FileInspector::FileInspector() : m_Thread([this] { serve(); }) {
  std::unique_lock lock{m_Mutex};
  m_Changed.wait(lock, [this] { return m_Started; });
}

FileInspector::~FileInspector() {
  {
    const std::lock_guard lock{m_Mutex};
    m_Stopping = true;
  }
  m_Changed.notify_all();
  m_Thread.join();
}

void FileInspector::serve() {
  std::optional<std::string> shared = separateDescriptors();
  std::unique_lock lock{m_Mutex};
  m_SharedTable = std::move(shared);
  m_Started = true;
  m_Changed.notify_all();
  while (true) {
    m_Changed.wait(lock, [this] { return m_Task || m_Stopping; });
    if (!m_Task) return;
    try {
      (*m_Task)();
    } catch (...) {
      m_Failure = std::current_exception();
    }
    m_Task = nullptr;
    m_Changed.notify_all();
  }
}

void FileInspector::run(const std::function<void()>& task) {
  std::unique_lock lock{m_Mutex};
  m_Task = &task;
  m_Changed.notify_all();
  m_Changed.wait(lock, [this] { return !m_Task; });
  if (m_Failure) std::rethrow_exception(std::exchange(m_Failure, nullptr));
}

std::vector<std::string> FileInspector::list(const std::string& folder) {
  forgetWriters();
  std::vector<std::string> names;
  run([&] { forEachEntry(folder, [&](const std::string& name) { names.push_back(name); }); });
  return names;
}

FileInspector::Verdict FileInspector::inspect(const std::string& path, bool openCheck) {
  Verdict verdict;
  run([&] { verdict = judge(path, openCheck); });
  return verdict;
}

FileInspector::Verdict FileInspector::judge(const std::string& path, bool openCheck) {
  const auto unreadable = [openCheck](std::string why) {
    return Verdict{openCheck ? std::make_optional(std::move(why)) : std::nullopt};
  };
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return unreadable(lastError());
  if (!S_ISREG(status.st_mode)) return unreadable("not a regular file");
  // Not blocking, in case a pipe has taken the file's place meanwhile.
  const Descriptor file{openFile(path.c_str(), O_RDONLY | O_NONBLOCK)};
  if (file.get() < 0 && openCheck) return unreadable(lastError());
  // The holder of a lease of its own turns away a reader who will not wait: it is about to write.
  if (file.get() < 0) return {std::nullopt, errno == EWOULDBLOCK || isInWrittenFiles({status.st_dev, status.st_ino})};
  if (!statusOf(file.get(), status) || !S_ISREG(status.st_mode)) return unreadable("not a regular file");
  if (openCheck && status.st_size == 0) return unreadable("empty file");
  return {std::nullopt, isBeingWritten(file.get(), {status.st_dev, status.st_ino})};
}

bool FileInspector::isBeingWritten(int file, FileId id) {
  switch (takeReadLease(file)) {
    case Lease::GRANTED: return false;
    case Lease::REFUSED: return true;
    case Lease::UNAVAILABLE: break;
  }
  return isInWrittenFiles(id);
}

bool FileInspector::isInWrittenFiles(FileId file) {
  if (!m_WrittenFiles) {
    auto& files = m_WrittenFiles.emplace();
    forEachNumberIn(
        "/proc", [&](const std::string& process) { addFilesOpenForWriting(Path::Combine("/proc", process), files); });
  }
  return m_WrittenFiles->contains(file);
}

}  // namespace Qirvo
