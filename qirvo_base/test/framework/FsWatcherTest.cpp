/*
 * Runs FsWatcher on its own thread against temporary folders and checks which files it reports, to
 * a pool or a callback, and which it passes over. A test prepares its files first, then starts the
 * watcher, and follows its progress by counting trace lines from a count taken beforehand, since
 * the counts run on from case to case. Many tests turn on a rule of POSIX record locks: when a
 * process closes any descriptor of a file, it loses its locks on that file. They take a lock here,
 * let the watcher look at the file, and ask the system or another process whether the lock still
 * stands.
 */
#include "Fs/FsWatcher.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ChildProcess.h"
#include "Expectations.h"
#include "Files.h"
#include "HeldFile.h"
#include "WatcherTesting.h"

namespace Qirvo::Testing {
namespace {

using namespace testing;

class FsWatcherTest : public Test {
 protected:
  std::vector<std::string> nextPaths(std::size_t count) {
    std::vector<std::string> paths;
    while (paths.size() < count) paths.push_back(next(pool).getObjectId());
    return paths;
  }

  // The folders and the pool belong to the fixture and the watchers are locals of the tests, so a
  // watcher is gone before the pool that it fills and the folders that it reads.
  const TemporaryFolder first;
  const TemporaryFolder second;
  NotificationPool pool;
};

TEST_F(FsWatcherTest, FiltersTheFirstFolderOnlyAndReportsOnEveryPass) {
  const ShortPauses pauses;
  // Of these only a.xml is expected: the filter has to match the whole name, which rules out
  // b.xml.tmp, and it tells case apart, which rules out c.XML.
  for (const char* name : {"a.xml", "b.xml.tmp", "c.XML"}) first.write(name, "");
  second.write(".hidden", "");
  // The path is a list parted by semicolons. The absent folder and the empty entry after the last
  // semicolon must neither stop the scan nor yield anything, and .hidden is reported although it
  // does not match the filter.
  FsWatcher watcher{&pool, first.path() + ";/absent;" + second.path() + ";", R"(.*\.xml)"};
  watcher.setNotificationType(Notification::ALTERNATE_TYPE);
  watcher.setEnableRaisingEvents(true);

  EXPECT_THAT(nextPaths(4), ElementsAre(first / "a.xml", second / ".hidden", first / "a.xml", second / ".hidden"));
  // The notification is expected to have the default type although the watcher was given the
  // alternate one.
  const Notification notification = next(pool);
  EXPECT_EQ(notification.getObjectGroupId(), ".");
  EXPECT_EQ(notification.getObjectType(), Notification::DEFAULT_TYPE);
}

TEST_F(FsWatcherTest, OpenCheckPassesOnlyRegularFilesWithContent) {
  const ShortPauses pauses;
  first.write("growing", "");
  std::filesystem::create_directory(first / "folder");
  std::filesystem::create_symlink("absent", first / "dangling");
  // Opening a pipe for reading normally blocks until a writer comes, so a watcher that opened it
  // like a plain file would hang here and the test would time out.
  ASSERT_EQ(mkfifo((first / "pipe").c_str(), 0600), 0);
  FsWatcher watcher{&pool, first.path(), ".*"};
  watcher.setWatchOptions(FsWatcher::OPEN_CHECK);
  watcher.setEnableRaisingEvents(true);

  // The second skip of the same file means that the rest of the folder has been passed once in
  // between, so an empty pool then shows that the folder, the dangling link and the pipe were left
  // out too.
  ASSERT_TRUE(eventuallyTraced("Skipping file [growing] error opening file [empty file]", 2));
  EXPECT_EQ(pool.getSize(), 0U);
  first.write("growing", "content");
  EXPECT_THAT(nextPaths(2), Each(first / "growing"));
}

/// While it lives, the calling thread, and the threads that it starts, lack the capability.
class WithoutCapability {
 public:
  // The kernel keeps capabilities in 32-bit words. CAP_LEASE is 28, which gives word 0 and bit 1
  // << 28; capability 38 would give word 1 and bit 1 << 6.
  explicit WithoutCapability(unsigned capability) : m_Word(capability / 32), m_Bit(1U << (capability % 32)) {
    change([this](std::uint32_t& effective) {
      // Remembered so that the destructor gives back only what was there: a process without the
      // capability must not try to raise it.
      m_Had = (effective & m_Bit) != 0;
      effective &= ~m_Bit;
    });
  }
  WithoutCapability(const WithoutCapability&) = delete;
  WithoutCapability& operator=(const WithoutCapability&) = delete;
  ~WithoutCapability() {
    change([this](std::uint32_t& effective) { effective |= m_Had ? m_Bit : 0; });
  }

 private:
  // Reads the sets of the calling thread, edits one word of the effective set and writes them all
  // back. The permitted set stays as it was, which is what allows the bit to be raised again
  // later. As pid 0 means the calling thread, the object has to be destroyed on the thread that
  // made it.
  template <class Edit>
  void change(Edit edit) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    ASSERT_EQ(syscall(SYS_capget, &header, data), 0);
    edit(data[m_Word].effective);
    ASSERT_EQ(syscall(SYS_capset, &header, data), 0);
  }

  unsigned m_Word;
  std::uint32_t m_Bit;
  bool m_Had = false;
};

/// Gives the file or folder to the user, when this process may give it away.
void handOver(const std::string& path, const std::string& user) {
  // Only root may give files away; otherwise the file stays with the current user and the test
  // goes on with that.
  if (user.empty() || geteuid() != 0) return;
  const passwd* account = getpwnam(user.c_str());
  ASSERT_NE(account, nullptr);
  ASSERT_EQ(chown(path.c_str(), account->pw_uid, account->pw_gid), 0);
}

/// Another process that writes the first part of a file, holds it open, and writes the rest when told to.
class SlowWriter {
 public:
  /// Returns once the first part is in the file.
  SlowWriter(const std::string& path, const std::string& user)
      : m_Process{{.arguments =
                       {"sh", "-c",
                        R"(exec 3>"$1"; printf '<half' >&3; until [ -e "$2" ]; do sleep 0.01; done; printf '/>' >&3)",
                        "sh", path, m_Signals / "go"},
                   .user = user}} {
    // The writer may run as another user, who has to be able to look for the "go" file in this
    // folder.
    handOver(m_Signals.path(), user);
    // The five bytes are "<half". While the file does not exist yet, file_size returns its error
    // value, which is not 5 either, so the wait goes on.
    EXPECT_TRUE(eventually([&] {
      std::error_code absent;
      return std::filesystem::file_size(path, absent) == 5;
    }));
  }

  // The shell looks for "go" every 10 ms, then appends "/>" and exits, which closes its
  // descriptor. Once the wait returns, the file is whole and this writer no longer has it open.
  void finish() {
    m_Signals.write("go", "");
    EXPECT_EQ(m_Process.wait(), 0);
  }

 private:
  // Declared ahead of the process, whose arguments name a file in this folder: members are
  // initialised in the order of their declaration.
  TemporaryFolder m_Signals;
  ChildProcess m_Process;
};

/// Who writes the watched files, and whether the watcher may take leases on them.
struct Writers {
  const char* name;
  std::string writer;
  bool watcherMayLease;
};
// Linux grants a lease to the owner of a file or to a holder of CAP_LEASE. So the second row, run
// as root, needs both halves: a file that belongs to someone else and a watcher without the
// capability.
const Writers WRITERS[] = {{"a lease answers", "", true}, {"no lease can be had", "nobody", false}};

TEST_F(FsWatcherTest, ReportsAFileInAnyFolderOnlyOnceItsWriterHasClosedIt) {
  for (const Writers& c : WRITERS) {
    SCOPED_TRACE(c.name);
    const ShortPauses pauses;
    const TemporaryFolder incoming;
    handOver(incoming.path(), c.writer);
    SlowWriter writer{incoming / "payment.xml", c.writer};

    // The callback has no captures and finds this list through current(), so the list is set up
    // before the watcher and outlives it.
    const ReceivedByCallbacks<std::string> files;
    // As a connector takes a file: once reported, it is gone from the folder.
    const auto take = [](const Notification* notification) {
      // Reads before it removes, so the list keeps the content as it was when the file was
      // reported: a report that came too early would show as "<half".
      ReceivedByCallbacks<std::string>::current().add(readFile(notification->getObjectId()));
      std::filesystem::remove(notification->getObjectId());
    };
    const std::size_t skipped = timesTraced("Skipping file [payment.xml] because it is open for writing");
    // Has to come before the watcher starts, because a thread takes over the capabilities of the
    // one that starts it, and later changes here would not reach it.
    const std::optional<WithoutCapability> unleased =
        c.watcherMayLease ? std::nullopt : std::make_optional<WithoutCapability>(CAP_LEASE);
    FsWatcher watcher{take, first.path() + ";" + incoming.path(), R"(.*\.xml)"};
    watcher.setEnableRaisingEvents(true);
    // Three more skips mean that the watcher came back to the half-written file several times, not
    // that it was merely slow to find it.
    ASSERT_TRUE(eventuallyTraced("Skipping file [payment.xml] because it is open for writing", skipped + 3));
    EXPECT_THAT(files.all(), IsEmpty());

    writer.finish();
    ASSERT_TRUE(files.reaches(1));
    watcher.setEnableRaisingEvents(false);
    EXPECT_THAT(files.all(), ElementsAre("<half/>"));
  }
}

/// A record lock of this process on the whole of a file, through a descriptor of its own.
class RecordLock {
 public:
  // The lock type has to suit the access: a read lock needs a descriptor open for reading, a write
  // lock one open for writing. Start and length stay 0, and length 0 means up to the end of the
  // file, however far it grows.
  RecordLock(const std::string& path, int access, short type) : m_File{open(path.c_str(), access | O_CLOEXEC)} {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(fcntl(m_File, F_SETLK, &lock), 0) << path;
  }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;
  // Closing releases the locks of this process on the file, also those taken through other
  // descriptors, so two of these on one file would not be independent.
  ~RecordLock() { close(m_File); }

  /// Whether the system still lists the lock among what this process holds through the descriptor.
  bool isHeld() const {
    // Asks the kernel's list and not the file: opening and closing the file here would itself drop
    // the lock. The word POSIX keeps leases and locks of other kinds from being taken for a record
    // lock.
    std::ifstream info{"/proc/self/fdinfo/" + std::to_string(m_File)};
    for (std::string line; std::getline(info, line);) {
      if (line.starts_with("lock:") && line.find(" POSIX ") != std::string::npos) return true;
    }
    return false;
  }

 private:
  int m_File;
};

/// What keeps another process from write-locking the file: "read <pid>", "write <pid>" or "none".
std::string lockSeenFromOutside(const std::string& path) {
  // Has to be asked from another process, because fcntl does not report the caller's own locks as
  // being in the way, and closing the file here would release them.
  return outputOf({{buildPath("bin/record_lock_probe"), path}});
}

// The probe's answer ends with a line break. For a read lock and process 4321 the expected text is
// "read 4321" and that line break.
std::string heldByThisProcess(short type) {
  return (type == F_RDLCK ? "read " : "write ") + std::to_string(getpid()) + "\n";
}

/// Another process meanwhile takes and releases thousands of locks, which changes what the system lists of them.
class FsWatcherLocksTest : public FsWatcherTest {
 protected:
  const TemporaryFolder elsewhere;
  const HeldFile churn{"churn", elsewhere.write("churned", "")};
};

// In each case the lock is taken before the watcher starts, the watcher is seen to meet the file
// three times, whether it reports or skips it, and only then is another process asked about the
// lock.
TEST_F(FsWatcherLocksTest, KeepsTheRecordLocksOfItsOwnProcessOnTheFilesThatItLooksAt) {
  const struct {
    const char* name;
    int access;
    short type;
    int options;
    bool writtenByAnother;
  } cases[] = {
      {"a read lock", O_RDONLY, F_RDLCK, 0, false},
      {"a read lock and the open check", O_RDONLY, F_RDLCK, FsWatcher::OPEN_CHECK, false},
      {"a write lock, whose descriptor makes this process a writer", O_RDWR, F_WRLCK, FsWatcher::OPEN_CHECK, false},
      {"a read lock on a file that another process writes", O_RDONLY, F_RDLCK, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShortPauses pauses;
    const TemporaryFolder incoming;
    std::optional<SlowWriter> writer;
    if (c.writtenByAnother) {
      writer.emplace(incoming / "payment.xml", "");
    } else {
      incoming.write("payment.xml", "<pay/>");
    }
    // The file has to exist by now, since the lock opens it without creating it. The writing
    // process holds no lock of its own, so this one is granted at once.
    const RecordLock lock{incoming / "payment.xml", c.access, c.type};
    const std::size_t skipped = timesTraced("Skipping file [payment.xml] because it is open for writing");
    NotificationPool files;
    FsWatcher watcher{&files, incoming.path(), ".*"};
    watcher.setWatchOptions(c.options);
    watcher.setEnableRaisingEvents(true);

    // The watcher has to skip the file as well when the writable descriptor belongs to its own
    // process, which is the case with O_RDWR.
    if (c.writtenByAnother || c.access != O_RDONLY) {
      EXPECT_TRUE(eventuallyTraced("Skipping file [payment.xml] because it is open for writing", skipped + 3));
      EXPECT_EQ(files.getSize(), 0U);
    } else {
      for (int pass = 1; pass <= 3; ++pass) EXPECT_EQ(next(files).getObjectId(), incoming / "payment.xml");
    }
    // Asked while the watcher is still running, so that its stopping cannot have any part in the
    // answer.
    EXPECT_EQ(lockSeenFromOutside(incoming / "payment.xml"), heldByThisProcess(c.type));
    watcher.setEnableRaisingEvents(false);
    if (writer) writer->finish();
  }
}

/// A file in a folder that overlays a folder of another file system, in which stat gives the file another device than
/// its locks have. Mounting needs root: without it, the folder is a plain one.
class OverlaidFile {
 public:
  OverlaidFile(std::string_view name, std::string_view content) {
    for (const char* folder : {"lower", "layers", "merged"}) std::filesystem::create_directory(m_Base / folder);
    // Written to the lower folder before the overlay is mounted, and used as it is when there is
    // no root to mount with.
    m_Path = m_Base.write("lower/" + std::string{name}, content);
    if (geteuid() != 0) return;
    EXPECT_EQ(mount("tmpfs", (m_Base / "layers").c_str(), "tmpfs", 0, nullptr), 0) << std::strerror(errno);
    // Made after the mount, which would otherwise hide them. An overlay needs its upper and work
    // folders on one file system, here the tmpfs, while the lower folder lies on another.
    for (const char* folder : {"layers/upper", "layers/work"}) std::filesystem::create_directory(m_Base / folder);
    const std::string layers =
        "lowerdir=" + m_Base / "lower" + ",upperdir=" + m_Base / "layers/upper" + ",workdir=" + m_Base / "layers/work";
    EXPECT_EQ(mount("overlay", (m_Base / "merged").c_str(), "overlay", 0, layers.c_str()), 0) << std::strerror(errno);
    m_Path = m_Base / "merged/" + std::string{name};
  }
  OverlaidFile(const OverlaidFile&) = delete;
  OverlaidFile& operator=(const OverlaidFile&) = delete;
  ~OverlaidFile() {
    // Taken down in the reverse order of mounting, before m_Base removes the folders. Detaching
    // works even while a file in them is still open, and where nothing was mounted the calls fail
    // without effect.
    umount2((m_Base / "merged").c_str(), MNT_DETACH);
    umount2((m_Base / "layers").c_str(), MNT_DETACH);
  }

  const std::string& path() const { return m_Path; }
  std::string folder() const { return std::filesystem::path{m_Path}.parent_path(); }

 private:
  TemporaryFolder m_Base;
  std::string m_Path;
};

// A watcher that looked for the file among the listed locks by the device that stat gives would
// find no match here, take the file for unlocked, and could drop the lock by closing it.
TEST_F(FsWatcherLocksTest, KeepsALockWhereStatNamesTheDeviceOtherwise) {
  const ShortPauses pauses;
  const OverlaidFile payment{"payment.xml", "<pay/>"};
  const RecordLock lock{payment.path(), O_RDONLY, F_RDLCK};
  FsWatcher watcher{&pool, payment.folder(), ".*"};
  watcher.setWatchOptions(FsWatcher::OPEN_CHECK);
  watcher.setEnableRaisingEvents(true);

  EXPECT_THAT(nextPaths(3), Each(payment.path()));
  EXPECT_EQ(lockSeenFromOutside(payment.path()), heldByThisProcess(F_RDLCK));
}

TEST_F(FsWatcherLocksTest, KeepsALockTakenWhileItWaitsForRoomInThePool) {
  const ShortPauses pauses;
  for (const char* name : {"a", "b"}) first.write(name, name);
  const std::size_t waits = timesTraced(WAIT_FOR_POOL);
  FsWatcher watcher{&pool, first.path(), ".*"};
  watcher.setEnableRaisingEvents(true);

  // A listing keeps its order from pass to pass: the later file waits in the pool while the next pass has looked at
  // the locks and reports the earlier one.
  const std::string earlier = next(pool).getObjectId();
  const std::string later = earlier == first / "a" ? first / "b" : first / "a";
  // The trace has one line for each notification about to be queued: the first for the earlier
  // file, the second for the later one, the third for the earlier one again. At the third the
  // later file sits in the pool and the watcher is held up.
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, waits + 3));
  const RecordLock lock{later, O_RDONLY, F_RDLCK};
  // The first two were on their way before the lock was taken. The third comes from a pass that
  // had looked at the locks before this one existed, and the rest show that further passes keep it
  // too.
  EXPECT_THAT(nextPaths(5), ElementsAre(later, earlier, later, earlier, later));
  EXPECT_EQ(lockSeenFromOutside(later), heldByThisProcess(F_RDLCK));
}

TEST_F(FsWatcherLocksTest, KeepsTheLocksOfFilesRenamedOverWatchedNames) {
  for (const int options : {0, FsWatcher::OPEN_CHECK}) {
    SCOPED_TRACE(options);
    const ShortPauses pauses{10000};
    const TemporaryFolder incoming;
    constexpr int NAMES = 20;
    for (int name = 0; name < NAMES; ++name) incoming.write("payment-" + std::to_string(name), "<pay/>");
    // Static because the callback has no captures; it is initialised once, so the next line resets
    // it for each set of options.
    static std::atomic<std::size_t> looks;
    looks = 0;
    FsWatcher watcher{[](const Notification* /*file*/) { ++looks; }, incoming.path(), R"(payment-\d+)"};
    watcher.setWatchOptions(options);
    watcher.setEnableRaisingEvents(true);

    // Each lock is checked before its descriptor is closed, and so has been in the watcher's way for a while.
    std::deque<RecordLock> locks;
    for (int round = 0; looks < 50'000; ++round) {
      ASSERT_LT(round, 10'000'000) << "The watcher has stopped looking";
      // The name does not match the filter, so the file comes up for a report only under the name
      // that it is renamed to.
      const std::string fresh = incoming.write(".fresh", "<pay/>");
      // Locked before the rename, so that a new file is already locked when it appears under a
      // watched name. The lock belongs to the file and not to its name, and so goes along.
      locks.emplace_back(fresh, O_RDONLY, F_RDLCK);
      ASSERT_EQ(std::rename(fresh.c_str(), (incoming / "payment-" + std::to_string(round % NAMES)).c_str()), 0);
      // Round 40 brings the 41st lock, and the one from round 0 is checked. Its file was payment-0
      // until round 20 replaced it, and lives on only through its descriptor. A deque suits this,
      // as it adds and drops at its ends without moving the locks, which cannot be copied.
      if (locks.size() > 2 * NAMES) {
        ASSERT_TRUE(locks.front().isHeld()) << "after " << round << " renames";
        locks.pop_front();
      }
    }
    watcher.setEnableRaisingEvents(false);
    EXPECT_TRUE(std::ranges::all_of(locks, &RecordLock::isHeld));
  }
}

// The callback for the first file holds up the watcher's thread while a writer opens the second.
// What the watcher learned about the second file before that is then out of date, and it has to
// notice the writer without dropping the lock.
TEST_F(FsWatcherLocksTest, PassesOverALockedFileThatAWriterOpensWhileTheCallbackForAnEarlierOneRuns) {
  for (const Writers& c : WRITERS) {
    SCOPED_TRACE(c.name);
    const ShortPauses pauses;
    const TemporaryFolder incoming;
    handOver(incoming.path(), c.writer);
    for (const char* name : {"a", "b"}) handOver(incoming.write(name, name), c.writer);
    const RecordLock lockOfA{incoming / "a", O_RDONLY, F_RDLCK};
    const RecordLock lockOfB{incoming / "b", O_RDONLY, F_RDLCK};
    static std::atomic<bool> writerStarted;
    writerStarted = false;
    const ReceivedByCallbacks<std::string> paths;
    const auto callback = [](const Notification* notification) {
      ReceivedByCallbacks<std::string>::current().add(notification->getObjectId());
      EXPECT_TRUE(eventually([] { return writerStarted.load(); }));
    };
    const std::optional<WithoutCapability> unleased =
        c.watcherMayLease ? std::nullopt : std::make_optional<WithoutCapability>(CAP_LEASE);
    FsWatcher watcher{callback, incoming.path(), ".*"};
    watcher.setEnableRaisingEvents(true);

    ASSERT_TRUE(paths.reaches(1));
    // The order of a listing is not known beforehand, so the first report decides which file the
    // writer gets.
    const std::string earlier = paths.all().front();
    const std::string later = earlier == incoming / "a" ? "b" : "a";
    // The shell's redirection empties the existing file and does not replace it, so the lock taken
    // above still applies to the file being written.
    SlowWriter writer{incoming / later, c.writer};
    // Counted while the callback still holds the watcher, so the skips awaited below come after
    // the writer has opened the file.
    const std::size_t skipped = timesTraced("Skipping file [" + later + "] because it is open for writing");
    writerStarted = true;
    ASSERT_TRUE(eventuallyTraced("Skipping file [" + later + "] because it is open for writing", skipped + 2));
    EXPECT_THAT(paths.all(), Each(earlier));

    writer.finish();
    // The passes go on and report the earlier file again and again, so this looks for the later
    // one anywhere in the list.
    EXPECT_TRUE(eventually([&] { return std::ranges::count(paths.all(), incoming / later) > 0; }));
    watcher.setEnableRaisingEvents(false);
    EXPECT_EQ(lockSeenFromOutside(incoming / later), heldByThisProcess(F_RDLCK));
  }
}

// A shared map keeps the open file alive in the kernel after its descriptor is closed, so a search
// through the descriptors of the processes would not find this writer.
TEST_F(FsWatcherTest, PassesOverAFileThatAnotherProcessWritesThroughASharedMap) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked by this process" : "not locked");
    const ShortPauses pauses;
    const TemporaryFolder incoming;
    const std::string path = incoming.write("payment.xml", "?pay/>");
    // Its writer has closed its descriptor: only the map holds the file.
    const HeldFile mapped{"map", path};
    const std::optional<RecordLock> lock =
        locked ? std::make_optional<RecordLock>(path, O_RDONLY, F_RDLCK) : std::nullopt;
    const std::size_t skipped = timesTraced("Skipping file [payment.xml] because it is open for writing");
    NotificationPool files;
    FsWatcher watcher{&files, incoming.path(), ".*"};
    watcher.setEnableRaisingEvents(true);

    EXPECT_TRUE(eventuallyTraced("Skipping file [payment.xml] because it is open for writing", skipped + 3));
    EXPECT_EQ(files.getSize(), 0U);
    watcher.setEnableRaisingEvents(false);
  }
}

/// From now on the calling thread, and the threads that it starts, fail to call unshare, as under a seccomp filter of a
/// container. Such a filter cannot be removed: use it in a process of its own.
void refuseUnshare() {
  // Loads the number of the system call and compares it. For unshare it goes on to the next
  // statement, which fails the call with EPERM; for others it jumps over one statement to the
  // last, which lets them through.
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter{std::size(program), program};
  // Without this, the kernel lets only a privileged process install a filter.
  ASSERT_EQ(prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
  ASSERT_EQ(prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter), 0) << std::strerror(errno);
}

// Linux ties record locks to a descriptor table. A thread with a table of its own, as unshare can
// give it, may close a file without costing the other threads their locks; where that is refused,
// the watcher has to say so and still report files.
TEST_F(FsWatcherTest, SaysSoWhereTheSystemRefusesItADescriptorTableOfItsOwn) {
  expectInANewProcess([&] {
    const ShortPauses pauses;
    first.write("payment.xml", "<pay/>");
    // Has to come before the watcher starts, since its thread gets the filter from this one.
    refuseUnshare();
    FsWatcher watcher{&pool, first.path(), ".*"};
    watcher.setWatchOptions(FsWatcher::OPEN_CHECK);
    watcher.setEnableRaisingEvents(true);

    EXPECT_EQ(next(pool).getObjectId(), first / "payment.xml");
    EXPECT_EQ(timesTraced("Watched files share the process's descriptors [Operation not permitted]"), 1U);
    watcher.setEnableRaisingEvents(false);
  });
}

TEST_F(FsWatcherTest, QueuesOneNotificationAtATimeAndStopsWhileItWaits) {
  for (const char* name : {"a", "b", "c"}) first.write(name, "");
  const std::size_t waits = timesTraced(WAIT_FOR_POOL);
  FsWatcher watcher{&pool, first.path(), ".*"};
  watcher.setEnableRaisingEvents(true);

  // The first line is for the notification that fills the pool, the second for the one that finds
  // no room. Nothing is taken out, so the stop below meets a waiting watcher.
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, waits + 2));
  expectPromptStop(watcher);
  EXPECT_EQ(pool.getSize(), 1U);
}

TEST_F(FsWatcherTest, TriesAgainAfterAFailedCallback) {
  const ShortPauses pauses;
  const ReceivedByCallbacks<std::string> paths;
  const auto callback = [](const Notification* notification) {
    auto& received = ReceivedByCallbacks<std::string>::current();
    received.add(notification->getObjectId());
    // Only the first call fails, which is why exactly one more failure is expected below, however
    // many calls follow.
    if (received.all().size() == 1) throw std::runtime_error("not now");
  };
  // The text speaks of 30 seconds even while ShortPauses makes the real pause shorter.
  const std::size_t failures = timesTraced("Callback failed : not now. Trying again in 30 seconds.");
  first.write("a", "");
  FsWatcher watcher{callback, first.path(), ".*"};
  watcher.setEnableRaisingEvents(true);

  ASSERT_TRUE(paths.reaches(2));
  EXPECT_THAT(paths.all(), Each(first / "a"));
  EXPECT_EQ(timesTraced("Callback failed : not now. Trying again in 30 seconds."), failures + 1);
}

TEST_F(FsWatcherTest, SettersRestartTheScanAlsoOutOfAPause) {
  first.write("a", "");
  second.write("b", "");
  // The filter is not a valid expression, so the scan fails and the watcher pauses. ShortPauses is
  // left out on purpose: unless the setter ends the pause, the next report comes too late.
  FsWatcher watcher{&pool, first.path(), "("};
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced("Trying again in 30 seconds."));

  watcher.setFilter(".*");
  EXPECT_EQ(next(pool).getObjectId(), first / "a");
  watcher.setPath(second.path());
  // A notification from the first folder may still be queued, so this takes out items until one
  // from the second comes.
  EXPECT_TRUE(eventually([&] { return next(pool).getObjectId() == second / "b"; }));
  watcher.setPath("/");
  EXPECT_EQ(next(pool).getObjectId(), second / "b");
}

TEST_F(FsWatcherTest, RestsWithoutFolders) {
  FsWatcher watcher{&pool, "", ".*"};
  watcher.setEnableRaisingEvents(true);

  // Reads the processor time of the watcher's thread twice, 200 ms apart: a thread that rests uses
  // none, so the two are equal to the nanosecond. The check for more than 0 keeps a clock that
  // could not be read from passing as rest.
  const auto isAsleep = [&] {
    clockid_t clock{};
    timespec before{};
    timespec after{};
    pthread_getcpuclockid(watcher.getThreadId(), &clock);
    clock_gettime(clock, &before);
    std::this_thread::sleep_for(std::chrono::milliseconds{200});
    clock_gettime(clock, &after);
    return before.tv_nsec > 0 && before.tv_nsec == after.tv_nsec;
  };
  EXPECT_TRUE(eventually(isAsleep));
}

}  // namespace
}  // namespace Qirvo::Testing
