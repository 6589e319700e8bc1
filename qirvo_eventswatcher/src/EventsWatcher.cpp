/*
 * Builds the watcher from its configuration, then starts and stops it. Start loads the services,
 * uploads the watcher's own Register event and starts two threads, one that checks heartbeats and
 * one that runs the processor's loop. Stop runs the other way: it asks both threads to end,
 * uploads an Unregister event, joins them and then releases what they shared. The watcher's own
 * events take the same route through the uploader as those of the queue, marked with the session
 * id made at construction.
 */
#include "EventsWatcher.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "Collaboration.h"
#include "FileOutputter.h"
#include "LogManager.h"
#include "Program.h"
#include "ScopeExit.h"
#include "StringUtil.h"
#include "ThisThread.h"
#include "Trace.h"
#include "TransportHelper.h"
#include "TypeName.h"
#include "VersionInfo.h"

using namespace Qirvo;

namespace {

constexpr std::chrono::seconds HEARTBEAT_CHECK_INTERVAL{10};

unsigned long countSetting(const AppSettings& settings, const std::string& key) {
  try {
    return StringUtil::ParseULong(settings[key]);
  } catch (const std::bad_cast&) {
    // Rewords a std::bad_cast so that the message names the setting; other exceptions of the parse
    // pass through as they are.
    throw std::invalid_argument("Setting [" + key + "] must not be negative");
  }
}

void setUpLogging(const AppSettings& settings) {
  FileOutputter::setLogPrefix(settings.ContainsKey("LogPrefix") ? settings["LogPrefix"] : OwnServiceName);
  FileOutputter::setLogMaxLines(countSetting(settings, "LogMaxLines"));
  FileOutputter::setLogMaxExtraFiles(countSetting(settings, "LogMaxExtraFiles"));

  LogManager::Initialize(settings.getSettings(), settings["EventsThreaded"] == "true");
  bool isDefault = false;
  AbstractLogPublisher* publisher = TransportHelper::createMqLogPublisher(settings.getSettings(), isDefault);
  LogManager::Register(publisher, isDefault);
}

AppSettings configure(const std::string& file) {
  AppSettings settings;
  settings.loadConfig(file, "");
  setUpLogging(settings);
  return settings;
}

std::string beginSession() {
  std::string id = Collaboration::GenerateGuid();
  LogManager::setSessionId(id);
  QIRVO_TRACE("[Main] Starting EventsWatcher... ");
  QIRVO_TRACE('\t' << DisplayName << '\t');
  QIRVO_TRACE('\t' << VersionInfo::Name() << '\t' << VersionInfo::Id());
  return id;
}

// Turns a failed thread start into an error that names the thread; other exceptions are left
// alone.
void startThread(WorkerThread& thread, const std::string& name, std::function<void()> body) {
  try {
    thread.start(std::move(body));
  } catch (const std::system_error& error) {
    throw std::runtime_error("Unable to create " + name + " thread. [" + error.code().message() + "]");
  }
}

}  // namespace

// configure runs before the first member is made, so logging is set up when beginSession traces.
// The settings are a temporary that ends with this constructor, so no member may keep a reference
// to them.
EventsWatcher::EventsWatcher(const std::string& configFile) : EventsWatcher(configure(configFile)) {}

// Members are made in the order the class declares them, whatever this list shows: the session id
// before the uploader that receives it, and the databases and uploader before the processor. The
// processor keeps references to the three counters, so those entries must stay in place while it
// lives.
EventsWatcher::EventsWatcher(const AppSettings& settings)
    : m_SessionId(beginSession()),
      m_Databases{settings.getSection("ConfigConnectionString"), settings.getSection("DataConnectionString")},
      m_Processor(settings, m_Uploader, m_Databases,
                  {m_Counters["TRN_TOTAL"], m_Counters["TRN_COMMITED"], m_Counters["TRN_ABORTED"]}) {
  QIRVO_DEBUG("Ready!");
}

EventsWatcher::~EventsWatcher() {
  // Also covers a Start that threw after the first thread was running: the thread members end
  // first, and without this request their work would not be told to finish.
  requestStop();
  RemoveAllCounters();
}

void EventsWatcher::Start() {
  registerCounters();
  // Must precede the announcement, whose state update and sender lookup go through this map.
  m_Services.load();

  QIRVO_DEBUG("Registering self");
  try {
    announce(EventUploader::REGISTER, {{EventUploader::SERVICE_NAME, OwnServiceName},
                                       {EventUploader::VERSION, ProgramVersion},
                                       {EventUploader::NAME, DisplayName}});
  } catch (const std::exception& error) {
    // A database that refuses all work may yet take the events later; one out of reach keeps the watcher from starting.
    if (isUnreachable(error)) throw;
    QIRVO_TRACE("Unable to store the own registration [" << error.what() << "]");
  }

  // Threads start last, so a throw above leaves none running.
  startThread(m_HeartbeatThread, "heartbeat monitor", [this] { HeartbeatMonitor(); });
  startThread(m_ProcessingThread, "processing", [this] { ProcessingThread(); });
}

void EventsWatcher::Stop() {
  QIRVO_DEBUG("Stop.");
  // First, since either thread may hold a database while it waits for it to come back.
  requestStop();

  QIRVO_DEBUG("Unregistering self");
  try {
    announce(EventUploader::UNREGISTER, {{EventUploader::SERVICE_NAME, OwnServiceName}});
  } catch (const std::exception& error) {
    // Traced and dropped, so that the joins below are still reached.
    QIRVO_TRACE("Unable to store the own unregistration [" << error.what() << "]");
  }

  QIRVO_DEBUG("Waiting for all monitors to stop ... ");
  m_HeartbeatThread.join();
  QIRVO_DEBUG("Waiting for all watchers to stop ... ");
  m_ProcessingThread.join();
  // Both threads must have ended before these two steps: the processor may let go of the broker
  // only after its loop, and either thread can still change service states until it is joined.
  m_Processor.close();
  m_Services.writePending();
  QIRVO_DEBUG("Dead");
}

void EventsWatcher::registerCounters() {
  pthread_mutex_lock(&ObjMutex);
  // Unlocks on each way out, including a throw from registerCounter.
  const ScopeExit unlock{[] { pthread_mutex_unlock(&ObjMutex); }};
  Instance.registerCounter(typeName(*this), "_&m_Watcher", &m_Processor.watcher());
  Instance.registerCounter(typeName(*this), "_this", this);
}

void EventsWatcher::announce(const char* message, const NameValueCollection& info) {
  AppException event{message, EventType::Management, &info};
  // Without the session id the uploader could not tie the event to the watcher.
  event.setPid(m_SessionId);
  m_Uploader.Upload(event);
}

void EventsWatcher::requestStop() {
  m_HeartbeatThread.requestStop();
  m_ProcessingThread.requestStop();
  // A stop request does not by itself end the loop's wait for a message. It is made first so that
  // a loop woken by the interrupt finds it in place.
  m_Processor.interrupt();
}

void EventsWatcher::HeartbeatMonitor() {
  // The first check comes at once and the later ones after each pause of ten seconds, until Pause
  // returns false.
  do {
    m_Services.checkHeartbeats();
  } while (ThisThread::Pause(HEARTBEAT_CHECK_INTERVAL));
}

void EventsWatcher::ProcessingThread() {
  // An exception that reaches this point ends event processing: it is traced and published, and
  // the loop is not entered again.
  try {
    m_Processor.NotificationLoop();
  } catch (const std::exception& error) {
    QIRVO_TRACE(typeName(error) << " exception encountered by watcher [" << error.what() << "]");
    LogManager::Publish(error, EventType::Error, "Error encountered by watcher");
  } catch (...) {
    constexpr char failure[] = "Exception encountered by watcher [unhandled exception]";
    QIRVO_TRACE(failure);
    LogManager::Publish(failure, EventType::Error);
  }
}
