#pragma once

#include <stop_token>

#include "MonitoredThreads.h"
#include "WorkerThread.h"

namespace Qirvo {

/// While it lives, an interrupt requests the shutdown, and a segmentation fault is reported before it ends the process.
/// A signal handler may neither lock nor allocate, so the handlers only wake a thread that does the work.
/// The main thread makes the only one, before any other thread starts.
class Signals {
 public:
  explicit Signals(const MonitoredThreads& threads);
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;
  ~Signals();

  std::stop_token shutdownToken() const { return m_ShutdownRequested.get_token(); }

 private:
  void serve();
  void reportFault() const;

  const MonitoredThreads& m_Threads;
  std::stop_source m_ShutdownRequested;
  WorkerThread m_Thread;
};

}  // namespace Qirvo
