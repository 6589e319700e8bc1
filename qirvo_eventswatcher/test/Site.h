#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppException.h"
#include "ChildProcess.h"
#include "PrivateBroker.h"
#include "PrivateDatabase.h"
#include "TemporaryFolder.h"
#include "TransportHelper.h"

namespace Qirvo::Testing {

inline constexpr char EVENT_QUEUE[] = "EVENTS";
inline constexpr char DEAD_LETTER_QUEUE[] = "ActiveMQ.DLQ";

/// Whom the watcher logs in to both databases as: by default the owner of the cluster, whom no right binds.
struct Login {
  std::string user = PrivateDatabase::USER;
  std::string password = PrivateDatabase::PASSWORD;
};

/// A configuration file for the events watcher, with these settings added.
std::string watcherConfiguration(const std::string& brokerUri, const std::string& configSource,
                                 const std::string& dataSource, const NameValueCollection& settings = {},
                                 const Login& login = {});

/// A run of the real events watcher, in a folder of its own.
class WatcherProcess {
 public:
  enum class Pauses { SHORT, REAL };

  explicit WatcherProcess(const std::string& configuration, Pauses pauses = Pauses::SHORT);
  /// Kills it, and fails the test if a sanitizer has found anything in it.
  ~WatcherProcess();

  ChildProcess& process() { return m_Process; }
  /// Interrupts it and returns its exit code. Throws when that takes as long as one of its real pauses.
  int stop();

  /// What its threads have traced so far.
  std::string traces() const;
  /// Throws std::runtime_error unless the text appears there in time, that often.
  void awaitTrace(const std::string& text, std::size_t times = 1) const;

 private:
  TemporaryFolder m_Folder;
  ChildProcess m_Process;
};

/// A broker, a database with the watcher's schema, and the means to play a service.
class Site {
 public:
  explicit Site(PrivateDatabase::Commits commits = PrivateDatabase::Commits::FAST);

  std::string configuration(const NameValueCollection& settings = {}, const Login& login = {}) const;
  /// A role that may do what the watcher does, and no more.
  Login addWatcherLogin() const;
  void addService(const std::string& name, int heartbeatInterval) const;
  /// Has the trigger "meddle" run the PL/pgSQL statement in each insert of an event whose row meets the condition.
  void onInsert(const std::string& condition, const std::string& statement) const;

  /// A new connection to the broker, with the event queue open.
  std::unique_ptr<TransportHelper> connect() const;
  /// Commits the texts to the event queue, and returns the ids that the broker gave them.
  std::vector<std::string> put(std::vector<std::string> texts) const;
  std::vector<std::string> publish(const std::vector<AppException>& events) const;
  long depth(const std::string& queue) const { return connect()->getQueueDepth(queue); }

  /// Throws std::runtime_error, with the last answer, unless the query gives these rows in time.
  void await(const std::string& query, const std::string& rows) const;
  /// Returns once a watcher has dealt with all that was published before.
  void awaitProcessed();

  PrivateBroker broker;
  PrivateDatabase database;

 private:
  int m_Markers = 0;
};

void installSchema(const PrivateDatabase& database);
std::size_t occurrences(const std::string& text, const std::string& part);

AppException eventFrom(const std::string& session, const std::string& message,
                       EventType::EventTypeEnum type = EventType::Info, const NameValueCollection& info = {});
AppException registration(const std::string& session, const std::string& service);

}  // namespace Qirvo::Testing
