#include "EventProcessor.h"

#include <chrono>
#include <stdexcept>

#include "AbstractLogPublisher.h"
#include "Base64.h"
#include "DatabaseExceptions.h"
#include "LogManager.h"
#include "ThisThread.h"
#include "Trace.h"
#include "TraceLog.h"
#include "TypeName.h"
#include "Utf8.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

constexpr int MAX_DELIVERIES = 3;
constexpr std::chrono::seconds RECOVERY_PAUSE{30};
constexpr std::size_t MAX_TAKEN_AHEAD = 10'000;

// Only the first line: PostgreSQL quotes the refused row, or the values of a key, on the lines after it.
std::string refusalOf(const std::exception& error) {
  if (const auto* refusal = dynamic_cast<const DBErrorException*>(&error)) {
    return "SQLSTATE " + refusal->code() + ": " + refusal->reason();
  }
  const std::string_view text = error.what();
  return std::string{text.substr(0, text.find_first_of("\r\n"))};
}

}  // namespace

EventProcessor::EventProcessor(const AppSettings& settings, EventUploader& uploader, EventsWatcherDbOp& databases,
                               Counters counters)
    : m_Uploader(uploader),
      m_Databases(databases),
      m_Counters(counters),
      m_WatchQueue(settings["MQToDB.WatchQueue"]),
      m_QueueManager(settings["MQToDB.QueueManager"]),
      m_TransportURI(settings["MQToDB.URI"]) {
  QIRVO_DEBUG("Setting up WMQ events watcher ... ");
  const auto helperType = TransportHelper::parseTransportType(settings["MQToDB.Type"]);
  m_Watcher.setQueue(m_WatchQueue);
  m_Watcher.setQueueManager(m_QueueManager);
  m_Watcher.setTransportURI(m_TransportURI);
  m_Watcher.setHelperType(helperType);
  m_Watcher.setWatchOptions(MqWatcher::NOTIFY_MESSAGES | MqWatcher::NOTIFY_UNIQUE);

  QIRVO_DEBUG("Creating MQ helper ... ");
  m_TransportHelper.reset(TransportHelper::CreateHelper(helperType));
  m_TransportHelper->setAutoAbandon(MAX_DELIVERIES);
}

void EventProcessor::NotificationLoop() {
  QIRVO_DEBUG("Starting watcher... ");
  m_Watcher.setEnableRaisingEvents(true);
  openQueueOrRecover();
  try {
    while (!ThisThread::StopRequested()) deliver(nextMessageId());
  } catch (const WorkPoolShutdown& shutdown) {
    QIRVO_TRACE(shutdown.what());
  }
}

void EventProcessor::close() {
  m_Watcher.setEnableRaisingEvents(false);
  closeQueue();
}

void EventProcessor::openQueue() {
  m_TransportHelper->connect(m_QueueManager, m_TransportURI, false);
  m_TransportHelper->openQueue(m_WatchQueue);
}

void EventProcessor::closeQueue() {
  m_TransportHelper->closeQueue();
  m_TransportHelper->disconnect();
}

void EventProcessor::openQueueOrRecover() {
  try {
    return openQueue();
  } catch (const std::exception& error) {
    QIRVO_TRACE("Unable to open watch queue [" << typeName(error) << "] : " << error.what());
    // A wrong address looks like an outage from here, so somebody has to hear of it.
    LogManager::Publish(error, EventType::Error, "Error encountered by watcher");
  }
  recover();
}

// Every get counts as a delivery, so none is made before the databases are back.
void EventProcessor::recover() {
  while (ThisThread::Pause(RECOVERY_PAUSE)) {
    try {
      closeQueue();
      openQueue();
      return m_Databases.Connect();
    } catch (const std::exception& error) {
      QIRVO_TRACE("Unable to reconnect [" << error.what() << "]");
    }
  }
}

std::string EventProcessor::nextMessageId() {
  QIRVO_DEBUG("EventsWatcher [" << ThisThread::Id() << "] waiting for notifications in pool");
  const auto item = m_NotificationPool.getPoolItem();
  const auto& notification = *item.get();
  QIRVO_DEBUG("Notified : [" << notification.getObjectId() << "] size [" << notification.getObjectSize() << "]");
  return notification.getObjectId();
}

// A message that failed goes before those announced since, or a registration could be overtaken by its unregistration.
void EventProcessor::deliver(const std::string& messageId) {
  for (int attempt = 0; attempt < MAX_DELIVERIES && !ThisThread::StopRequested(); ++attempt) {
    if (tryProcessEvent(messageId)) return;
    recover();
  }
}

bool EventProcessor::tryProcessEvent(const std::string& messageId) {
  try {
    QIRVO_DEBUG("Performing message loop ... ");
    ProcessEvent(messageId);
    QIRVO_DEBUG("Message loop finished ok. ");
    return true;
  } catch (const std::exception& error) {
    QIRVO_TRACE(typeName(error) << " encountered while processing event : " << error.what());
  } catch (...) {
    QIRVO_TRACE("[unknown exception] encountered while processing event. ");
  }
  return false;
}

// The messages before the one announced are stored, so the next message of the queue is the oldest left: it may be
// the one announced, whose id no selector can hold, or one announced after it, whose notification is then passed over.
void EventProcessor::ProcessEvent(const std::string& messageId) {
  if (m_TakenAhead.erase(messageId) == 1) {
    QIRVO_DEBUG("Message [" << messageId << "] was got ahead of its turn");
    return;
  }
  QIRVO_DEBUG("Getting the message from WMQ [" << messageId << "] ...");
  ManagedBuffer buffer;
  m_TransportHelper->setMessageId(messageId);
  long result = m_TransportHelper->getOne(&buffer, true, false);
  if (result == TransportHelper::NO_MESSAGE) {
    QIRVO_TRACE("No message [" << messageId << "] to be got by its id. Getting the next one");
    m_TransportHelper->setMessageId("");
    result = m_TransportHelper->getOne(&buffer, true, false);
  }
  if (result == TransportHelper::NO_MESSAGE) return;
  if (result != TransportHelper::MESSAGE_FOUND) QIRVO_TRACE("Getting one message failed [" << result << "]");
  const std::string gotId = m_TransportHelper->getLastMessageId();

  ++m_Counters.total;
  const auto refusal = upload(readEvent(buffer.view()), result == TransportHelper::DEAD_LETTERED);
  if (!m_TransportHelper->commit()) throw std::runtime_error("Unable to commit the get of message [" + gotId + "]");
  if (gotId != messageId) takenAhead(gotId);
  if (refusal) reportUnstored(gotId, *refusal);
}

// A message that was never announced never will be, now: an id is kept only until so many others are.
void EventProcessor::takenAhead(const std::string& messageId) {
  if (m_TakenAhead.size() == MAX_TAKEN_AHEAD) m_TakenAhead.clear();
  m_TakenAhead.insert(messageId);
}

AppException EventProcessor::readEvent(std::string_view text) {
  try {
    const DocumentPtr document{XmlUtil::DeserializeFromString(text)};
    AppException event = AbstractLogPublisher::DeserializeFromXml(document.get());
    ++m_Counters.readable;
    return event;
  } catch (const std::exception& error) {
    return replacementFor(text, std::string{" ["} + error.what() + "]");
  } catch (...) {
    return replacementFor(text, "");
  }
}

AppException EventProcessor::replacementFor(std::string_view text, const std::string& detail) {
  AppException event{
      "Could not parse/deserialize original event. Check additional info or the log on the remote machine." + detail};
  QIRVO_TRACE(event.getMessage());
  event.setPid(m_Uploader.sessionId());
  event.addAdditionalInfo("Original event", Base64::encode(text));
  ++m_Counters.unreadable;
  return event;
}

// An outage says nothing about the event, so it is waited out with the event held: that spends no delivery of it.
std::optional<std::string> EventProcessor::upload(const AppException& event, bool deadLettered) {
  for (;;) {
    try {
      m_Uploader.Upload(event);
      return std::nullopt;
    } catch (const std::exception& error) {
      QIRVO_TRACE("Unable to publish event to DB [" << error.what() << "]");
      if (!isOutage(error)) {
        if (!deadLettered) throw;
        return refusalOf(error);
      }
      if (!ThisThread::Pause(RECOVERY_PAUSE)) throw;
    }
  }
}

void EventProcessor::reportUnstored(const std::string& messageId, const std::string& refusal) {
  // A sender can choose part of a message id, and the data can choose the words of a refusal.
  const std::string report = "Event [" + Utf8::escaped(Base64::decode(messageId)) +
                             "] moved to the dead-letter queue unstored [" + Utf8::escaped(refusal) + "]";
  QIRVO_TRACE(report);
  writeToStandardError(report + "\n");
}

}  // namespace Qirvo
