#pragma once

#include <string>

#include "MQ/MqWatcher.h"

/// What the benchmarks of the queue watcher share.
namespace Qirvo::Bench {

/// A queue watcher that scans from its construction to its destruction.
struct RunningWatcher {
  RunningWatcher(const std::string& queue, const std::string& uri) : watcher(&pool, queue, "", uri) {
    watcher.setHelperType(TransportHelper::AMQ);
    watcher.setEnableRaisingEvents(true);
  }

  AbstractWatcher::NotificationPool pool;
  MqWatcher watcher;
};

/// The queue watcher announcing a backlog of 5,000 messages, against a bare peek loop over the same backlog.
void compareAnnouncing(const std::string& brokerUri);

}  // namespace Qirvo::Bench
