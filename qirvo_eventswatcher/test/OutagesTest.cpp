/*
 * Stops, kills or cripples the database, the broker or the watcher and checks that no event is
 * lost. The tests wait for a traced failure or a stored row at the points where an outage must
 * first have taken effect, then restore the service and compare what was stored for session s.
 * Triggers set through onInsert slow, refuse or block just the inserts they select. A kill or a
 * lost broker may store an event twice, but an outage must not drop one or send it to the
 * dead-letter queue.
 */
#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Site.h"

namespace Qirvo::Testing {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr char MESSAGES[] = "SELECT message FROM events WHERE sessionid = 's' ORDER BY id";
constexpr char OUR_EVENT[] = "NEW.sessionid = 's'";

void expectQueuesEmpty(const Site& site) {
  EXPECT_EQ(site.depth(EVENT_QUEUE), 0);
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 0);
}

std::vector<AppException> numbered(int first, int last) {
  std::vector<AppException> events;
  for (int number = first; number <= last; ++number) events.push_back(eventFrom("s", std::to_string(number)));
  return events;
}

// Gives the text that MESSAGES yields for the events of numbered: numbers(1, 3) is 1, 2 and 3 with
// newlines between them and none at the end.
std::string numbers(int first, int last) {
  std::string lines;
  for (int number = first; number <= last; ++number) lines += (lines.empty() ? "" : "\n") + std::to_string(number);
  return lines;
}

TEST(Outages, LoseNoEventWhateverIsKilled) {
  constexpr int EVENTS_PER_KILL = 150;
  Site site;
  // Slow enough that each kill comes while events flow.
  site.onInsert(OUR_EVENT, "PERFORM pg_sleep(0.004)");
  std::optional<WatcherProcess> watcher{std::in_place, site.configuration()};
  // The third case replaces the watcher: emplace destroys the running one before it starts the
  // next.
  const std::function<void()> kills[] = {[&] {
                                           site.database.kill();
                                           site.database.start();
                                         },
                                         [&] { site.broker.restart(); },
                                         [&] { watcher.emplace(site.configuration()); }};
  int sent = 0;
  for (const auto& killAndRestart : kills) {
    // Waiting for event 10, 160 or 310 means that the batch is flowing when the kill comes, with
    // up to 140 of its 150 events left.
    const std::string tenth = std::to_string(sent + 10);
    std::vector<AppException> events;
    while (events.size() < EVENTS_PER_KILL) events.push_back(eventFrom("s", std::to_string(++sent)));
    site.publish(events);
    site.await("SELECT count(*) > 0 FROM events WHERE sessionid = 's' AND message = '" + tenth + "'", "t");
    killAndRestart();
  }
  site.await("SELECT count(DISTINCT message) FROM events WHERE sessionid = 's'", std::to_string(sent));
  site.awaitProcessed();
  EXPECT_EQ(watcher->stop(), 0);

  // A kill may fall between the commit to the database and that of the get, which brings one event
  // back: at most 450 + 3 rows.
  EXPECT_LE(std::stoul(site.database.sql("SELECT count(*) FROM events WHERE sessionid = 's'")),
            sent + std::size(kills));
  expectQueuesEmpty(site);
}

TEST(Outages, OfTheDatabaseLeaveTheEventsQueuedAndInOrderHoweverLong) {
  Site site;
  site.addService("Router", 0);
  WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();

  site.database.stop();
  site.publish(
      {registration("s", "Router"), eventFrom("s", "working"), eventFrom("s", "Unregister", EventType::Management)});
  watcher.awaitTrace("Unable to publish event to DB", 3);
  site.database.start();

  site.await(MESSAGES, "Service [Router] registered.\nworking\nService [Router] unregistered.");
  // 1 is ServiceState::STOPPED; the session id stays after the service has unregistered.
  EXPECT_EQ(site.database.sql("SELECT status, sessionid FROM services WHERE friendlyname = 'Router'"), "1|s");
  EXPECT_EQ(watcher.stop(), 0);
  expectQueuesEmpty(site);
}

TEST(Outages, OfSingleEventsKeepTheOrderOfADeepQueue) {
  // More events than the watcher takes in at one look at the queue; two of them are refused once.
  constexpr int EVENTS = 10500;
  Site site;
  site.database.sql("CREATE SEQUENCE first_tries; CREATE SEQUENCE later_tries");
  // nextval is not undone when the insert is rolled back, so each sequence counts tries: the first
  // yields 1 and is refused, the second yields 2 and passes.
  site.onInsert(OUR_EVENT + std::string{" AND NEW.message IN ('0', '10200')"},
                "IF nextval(CASE NEW.message WHEN '0' THEN 'first_tries' ELSE 'later_tries' END) = 1 THEN"
                " RAISE EXCEPTION 'not yet'; END IF");
  std::vector<AppException> events;
  std::string expected;
  for (int i = 0; i < EVENTS; ++i) {
    events.push_back(eventFrom("s", std::to_string(i)));
    expected += (i == 0 ? "" : "\n") + std::to_string(i);
  }
  site.publish(events);
  WatcherProcess watcher{site.configuration()};
  site.await(MESSAGES, expected);
  EXPECT_EQ(watcher.stop(), 0);
  expectQueuesEmpty(site);
}

TEST(Outages, OfTheDatabaseDeadLetterNothingUnstored) {
  Site site;
  // The trigger ends its own database session, and the sleep keeps the insert from finishing
  // before that takes effect.
  site.onInsert(OUR_EVENT, "PERFORM pg_terminate_backend(pg_backend_pid()), pg_sleep(60)");
  site.publish({eventFrom("s", "unlucky")});
  WatcherProcess watcher{site.configuration()};
  // A fourth failure goes past the three tries after which refused data would be in the
  // dead-letter queue.
  watcher.awaitTrace("Unable to publish event to DB", 4);

  site.database.sql("DROP TRIGGER meddle ON events");
  site.await(MESSAGES, "unlucky");
  EXPECT_THAT(watcher.traces(), Not(HasSubstr("Getting one message failed")));
  expectQueuesEmpty(site);
}

// Each refusal would have spent a delivery: ten of them stand for five minutes of real pauses.
TEST(Outages, OfADatabaseThatRefusesAllWorkSpendNoDeliveries) {
  const struct {
    const char *name, *refuse, *allow;
  } cases[] = {{"read-only", "ALTER SYSTEM SET default_transaction_read_only = on; SELECT pg_reload_conf()",
                "ALTER SYSTEM RESET default_transaction_read_only; SELECT pg_reload_conf()"},
               {"no right to the procedure", "REVOKE EXECUTE ON FUNCTION insertevent FROM PUBLIC",
                "GRANT EXECUTE ON FUNCTION insertevent TO PUBLIC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Site site;
    // Slow enough that the refusal comes while events flow.
    site.onInsert(OUR_EVENT, "PERFORM pg_sleep(0.004)");
    // The separate login matters for the second case: a superuser or the function's owner could
    // still call it after the REVOKE.
    WatcherProcess watcher{site.configuration({}, site.addWatcherLogin())};
    site.publish(numbered(1, 100));
    site.await("SELECT count(*) > 5 FROM events WHERE sessionid = 's'", "t");

    site.database.sql(c.refuse);
    watcher.awaitTrace("Unable to publish event to DB", 10);
    // These arrive during the refusal, so the final order covers events from before it and from
    // within it.
    site.publish(numbered(101, 120));
    EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 0);
    site.database.sql(c.allow);

    site.await(MESSAGES, numbers(1, 120));
    EXPECT_EQ(watcher.stop(), 0);
    expectQueuesEmpty(site);
    EXPECT_THAT(watcher.traces(), Not(HasSubstr("Getting one message failed")));
  }
}

TEST(Outages, OfTheConfigurationDatabaseAloneKeepARegistrationQueued) {
  Site site;
  PrivateDatabase services;
  installSchema(services);
  services.sql("INSERT INTO services (friendlyname, heartbeatinterval) VALUES ('Router', 0)");
  WatcherProcess watcher{watcherConfiguration(site.broker.uri(), services.dataSource(), site.database.dataSource())};
  site.awaitProcessed();

  services.stop();
  site.publish({registration("s", "Router")});
  watcher.awaitTrace("Unable to publish event to DB");
  services.start();
  site.await(MESSAGES, "Service [Router] registered.");

  // The watcher finds out only now, with no later chance, that its connection is gone.
  services.restart();
  EXPECT_EQ(watcher.stop(), 0);
  // The 1 shows that the watcher could still write its own stop after the restart; Router, which
  // never unregistered, stays at 3, RUNNING.
  EXPECT_EQ(services.sql("SELECT friendlyname, status FROM services ORDER BY 1"), "EventsWatcher|1\nRouter|3");
}

TEST(Outages, OfTheBrokerAtStartAreReportedAndWaitedOut) {
  Site site;
  site.broker.kill();
  WatcherProcess watcher{site.configuration()};
  watcher.awaitTrace("Unable to reconnect");
  EXPECT_THAT(watcher.process().errors(), HasSubstr("Error encountered by watcher"));

  site.broker.restart();
  site.awaitProcessed();
}

TEST(Outages, OfTheBrokerBeforeTheCommitFailThePass) {
  Site site;
  site.database.sql("CREATE TABLE gate (); INSERT INTO gate DEFAULT VALUES");
  // The row in gate holds the insert inside the trigger until it is deleted, which leaves time to
  // restart the broker before the get is committed.
  site.onInsert(OUR_EVENT, "WHILE EXISTS (SELECT FROM gate) LOOP PERFORM pg_sleep(0.01); END LOOP");
  site.publish({eventFrom("s", "twice")});
  WatcherProcess watcher{site.configuration()};
  // A session sleeping in pg_sleep shows that the event has been got and its insert is waiting at
  // the gate.
  site.await("SELECT count(*) > 0 FROM pg_stat_activity WHERE wait_event = 'PgSleep'", "t");

  site.broker.restart();
  site.database.sql("DELETE FROM gate");
  watcher.awaitTrace("Unable to commit the get");
  // The first row was committed although its get was not, so the broker delivers the event again
  // and it is stored twice.
  site.await(MESSAGES, "twice\ntwice");
  EXPECT_EQ(watcher.stop(), 0);
  expectQueuesEmpty(site);
}

TEST(Outages, DoNotHoldUpTheStop) {
  Site site;
  WatcherProcess watcher{site.configuration(), WatcherProcess::Pauses::REAL};
  site.awaitProcessed();

  site.database.stop();
  // More than the notification pool takes, so that the scan waits too.
  site.publish(std::vector<AppException>(20, eventFrom("s", "waiting")));
  watcher.awaitTrace("Reconnecting to");
  site.broker.kill();
  // Both the database and the broker are gone by now, yet the stop must end normally.
  EXPECT_EQ(watcher.stop(), 0);
  EXPECT_THAT(watcher.traces(), HasSubstr(" : Dead\n"));

  site.broker.restart();
  // None of the events could be stored, so all 20 must still be on the queue.
  EXPECT_EQ(site.depth(EVENT_QUEUE), 20);
}

}  // namespace
}  // namespace Qirvo::Testing
