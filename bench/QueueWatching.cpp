/*
 * Stores a backlog of 5,000 messages once, then times a watcher announcing all of them against a
 * loop that only peeks. Neither side takes a message off the queue itself, so each round meets the
 * same backlog. Both sides connect anew in every run, which keeps the cost of connecting in both
 * times.
 */
#include "QueueWatching.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "Comparison.h"

namespace Qirvo::Bench {
namespace {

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

}  // namespace

void compareAnnouncing(const std::string& brokerUri) {
  fillQueue(brokerUri);
  const auto announce = [&] {
    RunningWatcher running{QUEUE, brokerUri};
    for (int i = 0; i < BACKLOG; ++i) running.pool.getPoolItem();
  };
  const auto peek = [&] {
    const auto helper = connectTo(brokerUri);
    for (int i = 0; i < BACKLOG; ++i) {
      // Only the first call passes true, to start at the head of the queue; the later ones move on
      // from there.
      if (helper->peek(QUEUE, i == 0) != TransportHelper::MESSAGE_FOUND)
        throw std::runtime_error("The backlog is short");
    }
  };
  compare("announce 5,000 messages / bare peek loop", announce, peek, atMost(1.5), {.rounds = 7, .tracing = true});
}

}  // namespace Qirvo::Bench
