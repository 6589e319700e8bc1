#include "Fs/FileInspector.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "Fs/NumberedEntries.h"
#include "Handle.h"
#include "Path.h"

namespace Qirvo {
namespace {

/// The system tells a holder that its lease is wanted with a signal. SIGIO would end the process; this one is ignored
/// unless the program asks for it.
constexpr int LEASE_BREAK_SIGNAL = SIGURG;

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : m_Descriptor(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (m_Descriptor >= 0) close(m_Descriptor);
  }

  int get() const { return m_Descriptor; }

 private:
  int m_Descriptor;
};

std::string lastError() { return std::generic_category().message(errno); }

/// Gives the calling thread a descriptor table of its own, without the process's descriptors. Empty when it has one.
std::optional<std::string> separateDescriptors() {
  // A handler of the program that ran here would find none of the program's descriptors, or the wrong ones.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  if (unshare(CLONE_FILES) != 0) return lastError();
  // Closing these copies releases no lock of the process: they belong to the table that the process keeps.
  close_range(0, ~0U, 0);
  return std::nullopt;
}

enum class Lease { GRANTED, REFUSED, UNAVAILABLE };

/// The system grants a read lease only while nobody holds the file open for writing or maps it for writing, and this
/// one is given back at once.
Lease takeReadLease(int file) {
  if (fcntl(file, F_SETSIG, LEASE_BREAK_SIGNAL) != 0) return Lease::UNAVAILABLE;
  if (fcntl(file, F_SETLEASE, F_RDLCK) == 0) {
    fcntl(file, F_SETLEASE, F_UNLCK);
    return Lease::GRANTED;
  }
  return errno == EAGAIN ? Lease::REFUSED : Lease::UNAVAILABLE;
}

bool isOpenForWriting(const std::string& fdInfo) {
  const Handle<FILE, std::fclose> info{std::fopen(fdInfo.c_str(), "re")};
  unsigned int flags = 0;
  for (char key[32]; info && std::fscanf(info.get(), "%31s %o", key, &flags) == 2;) {
    if (std::string_view{key} == "flags:") return (flags & O_ACCMODE) != O_RDONLY;
  }
  return false;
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
  run([&] {
    const Handle<DIR, closedir> listing{opendir(folder.c_str())};
    if (!listing) return;
    for (const dirent* entry = readdir(listing.get()); entry; entry = readdir(listing.get())) {
      names.emplace_back(entry->d_name);
    }
  });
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
  const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.get() < 0 && openCheck) return unreadable(lastError());
  // The holder of a lease of its own turns away a reader who will not wait: it is about to write.
  if (file.get() < 0) return {std::nullopt, errno == EWOULDBLOCK || isInWrittenFiles({status.st_dev, status.st_ino})};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return unreadable("not a regular file");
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
