#pragma once

#include <pthread.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace Qirvo {

/// The program's threads by name. Thread-safe.
class MonitoredThreads {
 public:
  /// A name that is already present keeps its first thread.
  void add(const std::string& name, pthread_t handle, std::function<bool()> isRunning);

  /// Traces for each thread but the calling one whether it still runs.
  void traceLiveness() const;
  /// Traces that the thread met the signal and, if it is one of these, publishes that as an event.
  void reportFault(pthread_t handle, int signal) const;

 private:
  struct Thread {
    pthread_t handle;
    std::function<bool()> isRunning;
  };

  std::map<std::string, Thread> snapshot() const;

  mutable std::mutex m_Mutex;
  std::map<std::string, Thread> m_Threads;
};

}  // namespace Qirvo
