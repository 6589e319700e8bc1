/*
 * Keeps named threads in a mutex-guarded map and reports on them from a copy, so that the lock is
 * free again while a liveness callback, the tracing or the publishing runs.
 */
#include "MonitoredThreads.h"

#include <sstream>
#include <utility>

#include "LogManager.h"
#include "Trace.h"

namespace Qirvo {
namespace {

std::string describe(const std::string& name, pthread_t handle) {
  std::ostringstream text;
  // On Linux pthread_t is an unsigned integer, so std::hex applies to it: handle 255 ends the text
  // with 0xff.
  text << name << " thread 0x" << std::hex << handle;
  return text.str();
}

}  // namespace

void MonitoredThreads::add(const std::string& name, pthread_t handle, std::function<bool()> isRunning) {
  const std::lock_guard lock{m_Mutex};
  m_Threads.emplace(name, Thread{handle, std::move(isRunning)});
}

void MonitoredThreads::traceLiveness() const {
  for (const auto& [name, thread] : snapshot()) {
    if (pthread_equal(thread.handle, pthread_self())) continue;
    QIRVO_TRACE(describe(name, thread.handle) << (thread.isRunning() ? " is running" : " is not running"));
  }
}

void MonitoredThreads::reportFault(pthread_t handle, int signal) const {
  const std::string fault = " handles signal " + std::to_string(signal);
  for (const auto& [name, thread] : snapshot()) {
    if (!pthread_equal(thread.handle, handle)) continue;
    const std::string text = describe(name, handle) + fault;
    QIRVO_TRACE(text);
    // Leaving here keeps a matched fault from also being traced as unmonitored below.
    return LogManager::Publish(text, EventType::Error);
  }
  QIRVO_TRACE(describe("Unmonitored", handle) << fault);
}

std::map<std::string, MonitoredThreads::Thread> MonitoredThreads::snapshot() const {
  const std::lock_guard lock{m_Mutex};
  return m_Threads;
}

}  // namespace Qirvo
