#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "AppException.h"
#include "AppSettings.h"
#include "CopyableAtomic.h"
#include "EventUploader.h"
#include "EventsWatcherDbOp.h"
#include "MQ/MqWatcher.h"
#include "TransportHelper.h"

namespace Qirvo {

/// Takes the messages of the event queue one by one, in their order, and hands each to the uploader. A message leaves
/// the queue only once it is uploaded, or for the dead-letter queue when its data was refused three times.
class EventProcessor {
 public:
  struct Counters {
    CopyableAtomic<unsigned long>& total;
    CopyableAtomic<unsigned long>& readable;
    CopyableAtomic<unsigned long>& unreadable;
  };

  /// Reads the "MQToDB." settings. Throws when they name no transport that exists.
  EventProcessor(const AppSettings& settings, EventUploader& uploader, EventsWatcherDbOp& databases, Counters counters);

  /// Works, and waits out every outage, until its thread is told to stop and interrupt is called.
  void NotificationLoop();
  /// Ends the loop's wait for the next message. Any thread may call it.
  void interrupt() { m_NotificationPool.shutdownPool(); }
  /// Lets go of the broker, once the loop has ended.
  void close();

  const MqWatcher& watcher() const { return m_Watcher; }

 private:
  void openQueue();
  void closeQueue();
  void openQueueOrRecover();
  void recover();

  std::string nextMessageId();
  void deliver(const std::string& messageId);
  bool tryProcessEvent(const std::string& messageId);
  /// When the message cannot be got by its id, it takes the next message of the queue instead, so that no message can
  /// be announced for ever: the id may be one that no selector can hold, or the message may have been taken already.
  void ProcessEvent(const std::string& messageId);
  /// Notes a message that was got and stored before its notification came.
  void takenAhead(const std::string& messageId);
  AppException readEvent(std::string_view text);
  AppException replacementFor(std::string_view text, const std::string& detail);
  /// Waits out every outage. Returns what the database said of an event that is to leave for the dead-letter queue:
  /// the SQLSTATE and the first line of its refusal.
  std::optional<std::string> upload(const AppException& event, bool deadLettered);
  void reportUnstored(const std::string& messageId, const std::string& refusal);

  EventUploader& m_Uploader;
  EventsWatcherDbOp& m_Databases;
  Counters m_Counters;

  std::string m_WatchQueue;
  std::string m_QueueManager;
  std::string m_TransportURI;
  std::unique_ptr<TransportHelper> m_TransportHelper;
  std::unordered_set<std::string> m_TakenAhead;
  MqWatcher::NotificationPool m_NotificationPool;
  MqWatcher m_Watcher{&m_NotificationPool};
};

}  // namespace Qirvo
