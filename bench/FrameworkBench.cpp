#include <pthread.h>

#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Comparison.h"
#include "FileOutputter.h"
#include "MQ/MqWatcher.h"
#include "PrivateBroker.h"

namespace Qirvo::Bench {
namespace {

using namespace std::chrono_literals;

constexpr char QUEUE[] = "BACKLOG";
constexpr int BACKLOG = 5000;

std::unique_ptr<TransportHelper> connectTo(const std::string& uri) {
  std::unique_ptr<TransportHelper> helper{TransportHelper::CreateHelper(TransportHelper::AMQ)};
  helper->connect("", uri, true);
  return helper;
}

void fillQueue(const std::string& uri) {
  const auto helper = connectTo(uri);
  helper->openQueue(QUEUE);
  std::vector<unsigned char> body(1024, 'x');
  for (int i = 0; i < BACKLOG; ++i) helper->putOne(body.data(), body.size(), true);
  if (!helper->commit()) throw std::runtime_error("The backlog was not stored");
}

struct RunningWatcher {
  RunningWatcher(const std::string& queue, const std::string& uri) : watcher(&pool, queue, "", uri) {
    watcher.setHelperType(TransportHelper::AMQ);
    watcher.setEnableRaisingEvents(true);
  }

  AbstractWatcher::NotificationPool pool;
  MqWatcher watcher;
};

void compareBacklog(const std::string& uri) {
  fillQueue(uri);
  const auto announce = [&] {
    RunningWatcher running{QUEUE, uri};
    for (int i = 0; i < BACKLOG; ++i) running.pool.getPoolItem();
  };
  const auto peek = [&] {
    const auto helper = connectTo(uri);
    for (int i = 0; i < BACKLOG; ++i) {
      if (helper->peek(QUEUE, i == 0) != TransportHelper::MESSAGE_FOUND)
        throw std::runtime_error("The backlog is short");
    }
  };
  compare("announce 5,000 messages / bare peek loop", announce, peek, atMost(1.5), {.rounds = 7, .tracing = true});
}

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
  compareBacklog(broker.uri());
  reportIdleLoad(broker.uri());
}

}  // namespace Qirvo::Bench
