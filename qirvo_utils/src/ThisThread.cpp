#include "ThisThread.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <utility>

namespace Qirvo {
namespace {

thread_local const std::stop_token* currentStopToken = nullptr;
std::atomic<unsigned> longWaitDivisor{1};

}  // namespace

ThisThread::StopScope::StopScope(std::stop_token token)
    : m_Token(std::move(token)), m_Outer(std::exchange(currentStopToken, &m_Token)) {}

ThisThread::StopScope::~StopScope() { currentStopToken = m_Outer; }

std::string ThisThread::Id() {
  std::ostringstream text;
  text << "0x" << std::hex << pthread_self();
  return text.str();
}

std::uint64_t ThisThread::Serial() {
  static std::atomic<std::uint64_t> last{0};
  thread_local const std::uint64_t serial = ++last;
  return serial;
}

std::stop_token ThisThread::StopToken() { return currentStopToken ? *currentStopToken : std::stop_token{}; }

bool ThisThread::StopRequested() { return currentStopToken && currentStopToken->stop_requested(); }

bool ThisThread::Pause(std::chrono::milliseconds duration) {
  std::mutex mutex;
  std::unique_lock lock{mutex};
  std::condition_variable_any{}.wait_for(lock, StopToken(), Internal::waitLength(duration), [] { return false; });
  return !StopRequested();
}

void Internal::shortenLongWaits(unsigned divisor) { longWaitDivisor = divisor; }

std::chrono::milliseconds Internal::waitLength(std::chrono::milliseconds nominal) {
  return nominal < std::chrono::seconds{1} ? nominal : nominal / longWaitDivisor.load();
}

}  // namespace Qirvo
