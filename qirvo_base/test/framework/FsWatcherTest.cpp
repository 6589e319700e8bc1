#include "Fs/FsWatcher.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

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

  const TemporaryFolder first;
  const TemporaryFolder second;
  NotificationPool pool;
};

TEST_F(FsWatcherTest, FiltersTheFirstFolderOnlyAndReportsOnEveryPass) {
  const ShortPauses pauses;
  for (const char* name : {"a.xml", "b.xml.tmp", "c.XML"}) first.write(name, "");
  second.write(".hidden", "");
  FsWatcher watcher{&pool, first.path() + ";/absent;" + second.path() + ";", R"(.*\.xml)"};
  watcher.setNotificationType(Notification::ALTERNATE_TYPE);
  watcher.setEnableRaisingEvents(true);

  EXPECT_THAT(nextPaths(4), ElementsAre(first / "a.xml", second / ".hidden", first / "a.xml", second / ".hidden"));
  const Notification notification = next(pool);
  EXPECT_EQ(notification.getObjectGroupId(), ".");
  EXPECT_EQ(notification.getObjectType(), Notification::DEFAULT_TYPE);
}

TEST_F(FsWatcherTest, OpenCheckPassesOnlyRegularFilesWithContent) {
  const ShortPauses pauses;
  first.write("growing", "");
  std::filesystem::create_directory(first / "folder");
  std::filesystem::create_symlink("absent", first / "dangling");
  ASSERT_EQ(mkfifo((first / "pipe").c_str(), 0600), 0);
  FsWatcher watcher{&pool, first.path(), ".*"};
  watcher.setWatchOptions(FsWatcher::OPEN_CHECK);
  watcher.setEnableRaisingEvents(true);

  ASSERT_TRUE(eventuallyTraced("Skipping file [growing] error opening file [empty file]", 2));
  EXPECT_EQ(pool.getSize(), 0U);
  first.write("growing", "content");
  EXPECT_THAT(nextPaths(2), Each(first / "growing"));
}

TEST_F(FsWatcherTest, QueuesOneNotificationAtATimeAndStopsWhileItWaits) {
  for (const char* name : {"a", "b", "c"}) first.write(name, "");
  FsWatcher watcher{&pool, first.path(), ".*"};
  watcher.setEnableRaisingEvents(true);

  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, 2));
  expectPromptStop(watcher);
  EXPECT_EQ(pool.getSize(), 1U);
}

TEST_F(FsWatcherTest, TriesAgainAfterAFailedCallback) {
  const ShortPauses pauses;
  static Received<std::string> paths;
  const auto callback = [](const Notification* notification) {
    paths.add(notification->getObjectId());
    if (paths.all().size() == 1) throw std::runtime_error("not now");
  };
  first.write("a", "");
  FsWatcher watcher{callback, first.path(), ".*"};
  watcher.setEnableRaisingEvents(true);

  ASSERT_TRUE(paths.reaches(2));
  EXPECT_THAT(paths.all(), Each(first / "a"));
  EXPECT_EQ(timesTraced("Callback failed : not now. Trying again in 30 seconds."), 1U);
}

TEST_F(FsWatcherTest, SettersRestartTheScanAlsoOutOfAPause) {
  first.write("a", "");
  second.write("b", "");
  FsWatcher watcher{&pool, first.path(), "("};
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced("Trying again in 30 seconds."));

  watcher.setFilter(".*");
  EXPECT_EQ(next(pool).getObjectId(), first / "a");
  watcher.setPath(second.path());
  EXPECT_TRUE(eventually([&] { return next(pool).getObjectId() == second / "b"; }));
  watcher.setPath("/");
  EXPECT_EQ(next(pool).getObjectId(), second / "b");
}

TEST_F(FsWatcherTest, RestsWithoutFolders) {
  FsWatcher watcher{&pool, "", ".*"};
  watcher.setEnableRaisingEvents(true);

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
