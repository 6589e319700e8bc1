#include "WorkerThread.h"

#include "Expectations.h"
#include "ThisThread.h"
#include "Waiting.h"

namespace Qirvo {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThread, WakesFromAPauseWhenToldToStop) {
  bool sleptThrough = true;
  WorkerThread thread;
  thread.start([&] { sleptThrough = ThisThread::Pause(1h); });
  EXPECT_TRUE(thread.isRunning());

  thread.stop();
  EXPECT_FALSE(sleptThrough);
  EXPECT_EQ(thread.handle(), pthread_t{});
}

TEST(WorkerThread, IsSeenToEndWithoutBeingJoined) {
  const Testing::ShortPauses shortPauses{1'000'000};
  bool sleptThrough = false;
  WorkerThread thread;
  thread.start([&] { sleptThrough = ThisThread::Pause(1h); });
  ASSERT_TRUE(Testing::eventually([&] { return !thread.isRunning(); }));
  EXPECT_TRUE(sleptThrough);
}

}  // namespace
}  // namespace Qirvo
