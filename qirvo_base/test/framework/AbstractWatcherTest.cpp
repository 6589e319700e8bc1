#include <functional>

#include "WatcherTesting.h"

namespace Qirvo::Testing {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

struct ScriptedWatcher : AbstractWatcher {
  explicit ScriptedWatcher(std::function<void()> body) : AbstractWatcher(Callback{}), scan(std::move(body)) {}
  ~ScriptedWatcher() override { stopScan(); }

  void internalScan() override { scan(); }

  std::function<void()> scan;
};

TEST(AbstractWatcher, RunsOneScanThreadAtATimeAndWakesItToStop) {
  Received<pthread_t> scans;
  ScriptedWatcher watcher{[&] {
    scans.add(pthread_self());
    ThisThread::Pause(1h);
  }};
  watcher.setEnableRaisingEvents(false);

  for (const std::size_t run : {1, 2}) {
    watcher.setEnableRaisingEvents(true);
    watcher.setEnableRaisingEvents(true);
    const pthread_t thread = watcher.getThreadId();
    expectPromptStop(watcher);
    ASSERT_EQ(scans.all().size(), run);
    EXPECT_EQ(scans.all().back(), thread);
  }
}

TEST(AbstractWatcher, CanBeStoppedAndRestartedAfterWaitingForItsExit) {
  int scans = 0;
  ScriptedWatcher watcher{[&] { ++scans; }};
  watcher.setEnableRaisingEvents(true);
  watcher.waitForExit();
  watcher.waitForExit();
  watcher.setEnableRaisingEvents(true);
  watcher.setEnableRaisingEvents(false);
  EXPECT_EQ(scans, 1);

  watcher.setEnableRaisingEvents(true);
  watcher.waitForExit();
  EXPECT_EQ(scans, 2);
}

TEST(AbstractWatcher, CopyStartsStoppedAndLeavesTheOriginalRunning) {
  Received<bool> ended;
  ScriptedWatcher original{[&] { ended.add(ThisThread::Pause(1h)); }};
  original.setEnableRaisingEvents(true);

  ScriptedWatcher copy{original};
  EXPECT_EQ(copy.getThreadId(), pthread_t{});
  copy.setEnableRaisingEvents(true);
  EXPECT_NE(copy.getThreadId(), pthread_t{});

  copy = original;
  EXPECT_EQ(copy.getThreadId(), pthread_t{});
  EXPECT_EQ(ended.all().size(), 1U);
}

TEST(AbstractWatcher, PublishesWhatEndsAScan) {
  const PublishedEvents events;
  ScriptedWatcher failing{[] { throw std::range_error("too far"); }};
  ScriptedWatcher strange{[] { throw 1; }};
  for (ScriptedWatcher* watcher : {&failing, &strange}) {
    watcher->setEnableRaisingEvents(true);
    watcher->waitForExit();
  }

  ASSERT_EQ(events.all().size(), 2U);
  EXPECT_EQ(events.all()[0].getMessage(), "Error encountered by watcher");
  EXPECT_THAT(events.all()[0].getException(), HasSubstr("too far"));
  EXPECT_EQ(events.all()[1].getMessage(), "Exception encountered by watcher [unhandled exception]");
  EXPECT_THAT(traceText(), HasSubstr("std::range_error exception encountered by Watcher [too far]"));
}

}  // namespace
}  // namespace Qirvo::Testing
