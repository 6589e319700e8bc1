#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>
#include <thread>

#include "UtilsExport.h"

namespace Qirvo {

/// A thread that can be told to stop. Its body learns of that through ThisThread: StopRequested turns true and
/// pauses end at once. The destructor stops and joins it.
/// One owner starts, stops and joins; isRunning may be asked from any thread.
class QIRVO_UTILS_API WorkerThread {
 public:
  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  ~WorkerThread() { stop(); }

  /// Runs the body, which must not throw, after stopping any earlier one.
  /// Throws std::system_error when no thread can be created.
  void start(std::function<void()> body);

  void requestStop() { m_Thread.request_stop(); }
  /// Waits for the body to end. Does nothing when there is no thread, or when the thread itself calls it.
  void join();
  void stop();

  /// True from start until the body has returned.
  bool isRunning() const { return m_Running; }
  /// The null handle before start and after join.
  pthread_t handle() const { return m_Handle; }

 private:
  std::atomic<bool> m_Running{false};
  std::atomic<pthread_t> m_Handle{};
  std::jthread m_Thread;
};

}  // namespace Qirvo
