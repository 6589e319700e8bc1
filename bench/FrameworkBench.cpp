/*
 * Measures what watchers cost: a folder watcher's pass while another process holds many file
 * locks, and the processor time of a queue watcher with nothing to do. The folder comparison needs
 * no broker and runs before one is started.
 */
#include <pthread.h>

#include <atomic>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "Comparison.h"
#include "FileOutputter.h"
#include "Fs/FsWatcher.h"
#include "HeldFile.h"
#include "PrivateBroker.h"
#include "QueueWatching.h"

namespace Qirvo::Bench {
namespace {

using namespace std::chrono_literals;

// Counts one thread only, so the benchmark's own threads do not add to the figure. The thread must
// still be running.
double processorSeconds(pthread_t thread) {
  clockid_t clock{};
  timespec used{};
  if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &used) != 0) {
    throw std::runtime_error("The scan thread has ended");
  }
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

void reportIdleLoad(const std::string& uri) {
  constexpr std::chrono::duration<double> SPAN = 5s;
  // Tracing stays on after this function, so a measurement added behind it must set the state it
  // needs.
  FileOutputter::setTerminated(false);
  const RunningWatcher running{"EMPTY", uri};
  std::this_thread::sleep_for(SPAN);
  // Takes all the thread's time since it started, its start-up included. The bound allows 0.1 s in
  // 5 s.
  report("idle queue watcher, processor time / elapsed time",
         {processorSeconds(running.watcher.getThreadId()), SPAN.count(), "s"}, atMost(0.02));
}

/// A pass of the folder watcher, with the open check, over a thousand files, while another process holds many record
/// locks, against the same pass while it holds none.
void compareWatchingBesideLocks() {
  constexpr long FILES = 1000;
  const Testing::TemporaryFolder folder;
  for (long file = 0; file < FILES; ++file) folder.write("payment-" + std::to_string(file) + ".xml", "<pay/>");
  const Testing::TemporaryFolder elsewhere;
  const std::string locked = elsewhere.write("locked", "");
  std::optional<Testing::HeldFile> locks;

  // Static, so that the lambdas can use it without capturing, and atomic, because it is counted up
  // while pass polls it.
  static std::atomic<long> reports;
  const Testing::ShortPauses pauses{100'000};
  FsWatcher watcher{[](const AbstractWatcher::NotificationObject* /*file*/) { ++reports; }, folder.path(), ".*"};
  watcher.setWatchOptions(FsWatcher::OPEN_CHECK);
  watcher.setEnableRaisingEvents(true);
  const auto pass = [] {
    // Waits for a thousand further reports: from 2,500 it waits until 3,500. It relies on the
    // unchanged files being reported again in every pass.
    const long end = reports + FILES;
    while (reports < end) std::this_thread::sleep_for(50us);
  };
  compare("folder watcher pass beside 20,000 locks of another process / without them",
          {pass,
           [&] {
             // This runs before every iteration, so the locks are taken once and kept until the
             // other side's prepare step releases them.
             if (!locks) locks.emplace("locks", locked, "20000");
           }},
          {pass, [&] { locks.reset(); }}, atMost(3));
  watcher.setEnableRaisingEvents(false);
}

}  // namespace

void runComparisons() {
  compareWatchingBesideLocks();
  const Testing::PrivateBroker broker;
  compareAnnouncing(broker.uri());
  reportIdleLoad(broker.uri());
}

}  // namespace Qirvo::Bench
