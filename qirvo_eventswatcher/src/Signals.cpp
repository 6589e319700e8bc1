#include "Signals.h"

#include <poll.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <string_view>

#include "LogManager.h"
#include "ThisThread.h"
#include "Trace.h"

namespace Qirvo {
namespace {

constexpr int FAULT_REPORT_LIMIT_MS = 10'000;
constexpr int FAULT_REPORT_POLL_MS = 10;

sem_t wakeUp;
std::atomic<bool> interrupted{false};
std::atomic<pthread_t> faultingThread{};
std::atomic<bool> faultReported{false};

void InterruptHandler(int /*signal*/) {
  interrupted = true;
  sem_post(&wakeUp);
}

void SegmentationFaultHandler(int signal) {
  constexpr std::string_view line = "Segmentation fault/trap\n";
  [[maybe_unused]] const auto written = write(STDERR_FILENO, line.data(), line.size());
  faultingThread = pthread_self();
  sem_post(&wakeUp);
  // The report never ends if it needs a lock that this thread holds.
  for (int waited = 0; waited < FAULT_REPORT_LIMIT_MS && !faultReported; waited += FAULT_REPORT_POLL_MS) {
    poll(nullptr, 0, FAULT_REPORT_POLL_MS);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void maskInterrupt(int how) {
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  pthread_sigmask(how, &interrupt, nullptr);
}

}  // namespace

Signals::Signals(const MonitoredThreads& threads) : m_Threads(threads) {
  // Every later thread inherits the mask, so no call to the broker or the database is ever interrupted.
  maskInterrupt(SIG_BLOCK);
  sem_init(&wakeUp, 0, 0);
  std::signal(SIGINT, InterruptHandler);
  m_Thread.start([this] { serve(); });
  std::signal(SIGSEGV, SegmentationFaultHandler);
}

Signals::~Signals() {
  std::signal(SIGSEGV, SIG_DFL);
  m_Thread.requestStop();
  sem_post(&wakeUp);
}

void Signals::serve() {
  maskInterrupt(SIG_UNBLOCK);
  while (!ThisThread::StopRequested()) {
    sem_wait(&wakeUp);
    if (faultingThread != pthread_t{}) return reportFault();
    if (interrupted.exchange(false)) {
      QIRVO_TRACE("Emergency exit. Ending ... please wait.");
      m_ShutdownRequested.request_stop();
    }
  }
}

void Signals::reportFault() const {
  QIRVO_TRACE("Caught trap/segv... ");
  m_Threads.reportFault(faultingThread, SIGSEGV);
  // A threaded log manager has only queued the event.
  LogManager::Terminate();
  faultReported = true;
}

}  // namespace Qirvo
