/*
 * Runs the watcher as a process. The main thread puts signal handling in place, starts the
 * watcher, then supervises its threads until a stop is requested and stops the watcher again. Both
 * that path and the version printout yield an exit code, which goes through a single shutdown that
 * ends logging and the XML library. A failed start is traced and also written to standard error.
 */
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <xercesc/util/PlatformUtils.hpp>

#include "EventsWatcher.h"
#include "InstrumentedObject.h"
#include "LogManager.h"
#include "MonitoredThreads.h"
#include "Program.h"
#include "Signals.h"
#include "ThisThread.h"
#include "Trace.h"
#include "VersionInfo.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

// The parent process sees 255, since an exit status keeps just the low eight bits.
constexpr int START_FAILED = -1;
constexpr std::chrono::seconds SUPERVISION_INTERVAL{30};
// With 30 seconds between passes this makes one report in about 150 seconds.
constexpr unsigned PASSES_PER_REPORT = 5;

int printVersion(const std::string& program) {
  std::cout << "Version info : \n"
            << '\t' << program << " : \n"
            << '\t' << DisplayName << '\t' << ProgramVersion << '\n'
            << ProgramVersion << '\n'
            << '\t' << VersionInfo::Name() << '\t' << VersionInfo::Id() << '\n'
            << VersionInfo::Url() << "\n\n";
  return EXIT_SUCCESS;
}

std::string configurationPath(const std::string& serviceName) {
  const std::filesystem::path path = serviceName + ".config";
  // A name with a directory is used as given: "./watcher" yields "./watcher.config", relative to
  // the working directory. A bare "watcher", as when found through the PATH, is looked for beside
  // the executable, which the /proc link locates.
  return path.has_parent_path() ? path : std::filesystem::read_symlink("/proc/self/exe").replace_filename(path);
}

// Called after Start, when the watcher's threads have handles. The checks refer to thread objects
// inside the watcher, so they may run only while it lives.
void monitor(MonitoredThreads& threads, const EventsWatcher& watcher) {
  const auto add = [&threads](const char* name, const WorkerThread& thread) {
    threads.add(name, thread.handle(), [&thread] { return thread.isRunning(); });
  };
  threads.add("Main", pthread_self(), [] { return true; });
  // A default pthread_t stands for no publisher thread, and there is then nothing to monitor.
  if (const pthread_t publisher = LogManager::getPublisherThreadId(); publisher != pthread_t{}) {
    threads.add("Events publisher", publisher, LogManager::isPublisherThreadRunning);
  }
  add("Publisher", watcher.processingThread());
  add("Heartbeat monitor", watcher.heartbeatThread());
}

void supervisionPass(const MonitoredThreads& threads, unsigned pass) {
  try {
    threads.traceLiveness();
    const std::string snapshot = InstrumentedObject::Collect();
    QIRVO_DEBUG(snapshot);
    // Nobody reads the report, but taking it empties the backlog of snapshots.
    if (pass % PASSES_PER_REPORT == 0) InstrumentedObject::Report();
  } catch (const std::exception& error) {
    QIRVO_TRACE("Failed to send perfomance report. [" << error.what() << "]");
  }
}

void superviseUntilShutdown(const MonitoredThreads& threads) {
  std::mutex shutdownSyncMutex;
  std::condition_variable_any shutdownCond;
  std::unique_lock lock{shutdownSyncMutex};
  auto deadline = std::chrono::steady_clock::now();
  unsigned pass = 0;
  do {
    // Counted from the previous deadline, not from now, so the time a pass takes does not add up:
    // with waits of 30 seconds, passes of 2 seconds still begin at 30, 60 and 90.
    deadline += Internal::waitLength(SUPERVISION_INTERVAL);
    // The predicate is always false, so a spurious wakeup goes back to waiting; the deadline or a
    // stop request ends the wait. After a stop request one last pass is made.
    shutdownCond.wait_until(lock, ThisThread::StopToken(), deadline, [] { return false; });
    supervisionPass(threads, ++pass);
  } while (!ThisThread::StopRequested());
}

void serve(const std::string& serviceName) {
  MonitoredThreads threads;
  const Signals signals{threads};
  // The interrupt also ends this thread's pauses, such as those between its attempts to reach a database.
  const ThisThread::StopScope stopScope{signals.shutdownToken()};

  // This thread opens its trace file before the configuration can name another prefix.
  FileOutputter::setLogPrefix(OwnServiceName);
  QIRVO_DEBUG("Service name [" << serviceName << "]");
  EventsWatcher watcher{configurationPath(serviceName)};
  watcher.Start();
  monitor(threads, watcher);
  superviseUntilShutdown(threads);
  // Caught here because the service did start: a failure while stopping must not be reported by
  // runService as a failed start.
  try {
    watcher.Stop();
  } catch (const std::exception& error) {
    QIRVO_TRACE("Unable to stop in good order [" << error.what() << "]");
  }
}

int runService(const std::string& serviceName) {
  std::string failure;
  try {
    serve(serviceName);
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    failure = error.what();
    QIRVO_TRACE(failure);
    LogManager::Publish(error, EventType::Error);
  } catch (...) {
    failure = "[Main] Unexpected error while creating events watcher.";
    QIRVO_TRACE(failure);
  }
  // Reached from the handlers alone, as a normal end has already returned from within the try.
  writeToStandardError(serviceName + " could not start: " + failure + "\n");
  return START_FAILED;
}

[[noreturn]] void ShutdownAndExit(int code) {
  // Publishers may need the XML library for the events that are still queued.
  LogManager::Terminate();
  XmlUtil::Terminate();
  xercesc::XMLPlatformUtils::Terminate();
  // std::exit does not destroy local objects of the functions still active. The watcher is already
  // gone by then, since it ended with serve.
  std::exit(code);
}

}  // namespace
}  // namespace Qirvo

int main(int argc, char* argv[]) {
  // Paired with the Terminate in ShutdownAndExit, which runs for the version printout as well.
  xercesc::XMLPlatformUtils::Initialize();
  const std::string program = argc > 0 ? argv[0] : "";
  const bool versionWanted = argc > 1 && std::string_view{argv[1]} == "--version";
  Qirvo::ShutdownAndExit(versionWanted ? Qirvo::printVersion(program) : Qirvo::runService(program));
}
