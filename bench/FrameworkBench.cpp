#include <pthread.h>

#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

#include "Comparison.h"
#include "FileOutputter.h"
#include "PrivateBroker.h"
#include "QueueWatching.h"

namespace Qirvo::Bench {
namespace {

using namespace std::chrono_literals;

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
  FileOutputter::setTerminated(false);
  const RunningWatcher running{"EMPTY", uri};
  std::this_thread::sleep_for(SPAN);
  report("idle queue watcher, processor time / elapsed time",
         {processorSeconds(running.watcher.getThreadId()), SPAN.count(), "s"}, atMost(0.02));
}

}  // namespace

void runComparisons() {
  const Testing::PrivateBroker broker;
  compareAnnouncing(broker.uri());
  reportIdleLoad(broker.uri());
}

}  // namespace Qirvo::Bench
