/*
 * Answers whether a file is open for writing, by two means in turn. It first tries a read lease on
 * the file, unless this process holds a record lock on it; if that gives no answer, it searches a
 * set of files gathered from the descriptors listed in /proc. The set is built when first needed
 * and then reused.
 */
#include "Fs/WriterCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>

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

enum class Lease { GRANTED, REFUSED, UNAVAILABLE };

// The signal is chosen before the lease is requested, so that a break arriving at once cannot
// raise SIGIO. EAGAIN means that a conflicting open exists; other errors say nothing about
// writers.
Lease takeReadLease(const Descriptor& file) {
  if (fcntl(file.get(), F_SETSIG, LEASE_BREAK_SIGNAL) != 0) return Lease::UNAVAILABLE;
  if (fcntl(file.get(), F_SETLEASE, F_RDLCK) == 0) {
    fcntl(file.get(), F_SETLEASE, F_UNLCK);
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

// Files are recorded by device and inode, so one opened through another hard link is still
// recognised.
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

/// Empty when no lease answers.
std::optional<bool> leaseSaysWritten(const std::string& path) {
  // Not blocking: a holder of a lease of its own would make the open wait until it gives the file up.
  const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  // Here another process's lease blocks the open, which counts as being written. Other failures,
  // such as a denied permission, leave the question to /proc.
  if (file.get() < 0 && errno == EWOULDBLOCK) return true;
  if (file.get() < 0) return std::nullopt;
  const Lease lease = takeReadLease(file);
  if (lease == Lease::UNAVAILABLE) return std::nullopt;
  return lease == Lease::REFUSED;
}

}  // namespace

bool WriterCheck::isBeingWritten(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // The lock test must come first: leaseSaysWritten closes a descriptor of the file, which would
  // drop the locks.
  if (!m_Locks.heldOn(status)) {
    if (const auto written = leaseSaysWritten(path)) return *written;
  }
  return isInWrittenFiles({status.st_dev, status.st_ino});
}

bool WriterCheck::isInWrittenFiles(FileId file) {
  // Tests whether the set was built, not whether it has entries, so an empty result is not
  // gathered again.
  if (!m_WrittenFiles) {
    auto& files = m_WrittenFiles.emplace();
    forEachNumberIn(
        "/proc", [&](const std::string& process) { addFilesOpenForWriting(Path::Combine("/proc", process), files); });
  }
  return m_WrittenFiles->contains(file);
}

}  // namespace Qirvo
