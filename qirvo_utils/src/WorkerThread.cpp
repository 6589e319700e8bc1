#include "WorkerThread.h"

#include <utility>

#include "ScopeExit.h"
#include "ThisThread.h"

namespace Qirvo {

void WorkerThread::start(std::function<void()> body) {
  stop();
  const ScopeExit undoFailedStart{[this] {
    if (!m_Thread.joinable()) m_Running = false;
  }};
  m_Running = true;
  m_Thread = std::jthread{[this, run = std::move(body)](std::stop_token token) {
    const ThisThread::StopScope scope{std::move(token)};
    run();
    m_Running = false;
  }};
  m_Handle = m_Thread.native_handle();
}

void WorkerThread::join() {
  if (!m_Thread.joinable() || m_Thread.get_id() == std::this_thread::get_id()) return;
  m_Thread.join();
  m_Handle = pthread_t{};
}

void WorkerThread::stop() {
  requestStop();
  join();
}

}  // namespace Qirvo
