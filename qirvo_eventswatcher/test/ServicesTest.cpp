/*
 * Plays services against a running watcher by putting their events on the queue of a Site and
 * reading the services, versions and events tables afterwards. An event belongs to a service
 * through its session id, which a registration ties to the service's name. In these tables, status
 * 3 is what a registered service has and 1 what it has after unregistering or falling silent. The
 * watcher keeps a row for itself too, with serviceid 1, so services added by a test start at 2.
 */
#include <gmock/gmock.h>

#include "Base64.h"
#include "Site.h"

namespace Qirvo::Testing {
namespace {

using testing::HasSubstr;

constexpr char STATE[] = "SELECT status, sessionid FROM services WHERE friendlyname = 'Router'";

// The message text is the command itself, such as "Register" or "Performance", and the additional
// information carries its arguments.
AppException management(const std::string& session, const std::string& kind, const NameValueCollection& info = {}) {
  return eventFrom(session, kind, EventType::Management, info);
}

/// The stored events under the name of their service, without the watcher's own registration.
std::string history(const Site& site) {
  // The left join keeps events that belong to no service, with an empty name, as in "|Info|late".
  // The comparison with 'marker' drops the events of awaitProcessed, and also a row whose
  // sessionid is null.
  return site.database.sql(
      "SELECT friendlyname, type, message FROM events LEFT JOIN services USING (serviceid)"
      " WHERE id > 1 AND events.sessionid <> 'marker' ORDER BY id");
}

TEST(Services, AreFollowedFromRegistrationToUnregistration) {
  Site site;
  site.addService("Router", 0);
  WatcherProcess watcher{site.configuration()};

  AppException registered = management(
      "run-1", "Register", {{"ServiceName", "Router"}, {"Name", "router"}, {"Version", "2.1"}, {"Hash", "h"}});
  registered.setMachineName("far-away");
  // The Base64 report is decoded into the trace. Neither it nor the unreadable Tracking report
  // leaves an event; of these three commands only "Dance" does, as an unknown one.
  site.publish({registered, eventFrom("run-1", "working"),
                management("run-1", "Performance", {{"Report", Base64::encode("<fast/>")}}),
                management("run-1", "Tracking", {{"Report", "?!"}}), management("run-1", "Dance")});
  site.awaitProcessed();
  EXPECT_EQ(site.database.sql(STATE), "3|run-1");
  EXPECT_THAT(watcher.traces(), HasSubstr("Router performance report : <fast/>"));

  // The second registration moves Router to session run-2, so the late event of run-1 is still
  // stored but finds no service.
  site.publish({registration("run-2", "Router"), eventFrom("run-1", "late"), management("run-2", "Unregister")});
  site.awaitProcessed();
  EXPECT_EQ(site.database.sql("SELECT friendlyname, status FROM services ORDER BY 1"), "EventsWatcher|3\nRouter|1");
  EXPECT_EQ(watcher.stop(), 0);

  EXPECT_EQ(site.database.sql("SELECT friendlyname, status FROM services ORDER BY 1"), "EventsWatcher|1\nRouter|1");
  // The registration of run-2 brought no name, version or hash, and the values from run-1 must
  // outlast it. The machine is the one set in the event, not the watcher's own.
  EXPECT_EQ(site.database.sql("SELECT servicename, name, version, machine = 'far-away', hash FROM versions ORDER BY 1"),
            "EventsWatcher|Norvalink EventsWatcher||f|\nRouter|router|2.1|t|h");
  EXPECT_EQ(history(site),
            "Router|Management|Service [Router] registered.\n"
            "Router|Info|working\n"
            "Router|Management|Unknown management message : [Dance]\n"
            "Router|Management|Service [Router] registered.\n"
            "|Info|late\n"
            "Router|Management|Service [Router] unregistered.\n"
            "EventsWatcher|Management|Service [EventsWatcher] unregistered.");
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 0);
}

TEST(Services, ThatAreUnknownLeaveAnErrorOrAWarning) {
  Site site;
  AppException heartbeat = management("stranger", "Performance");
  heartbeat.setMachineName("far-away");
  // Three ways to be unknown: a registration without a service name, one with a name that the
  // table lacks, and a heartbeat from a session that never registered. All are stored under the
  // watcher itself, so the warning has to quote the original machine and event.
  site.publish({management("stranger", "Register"), registration("stranger", "Stranger"), heartbeat});
  const WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();

  EXPECT_EQ(history(site),
            "EventsWatcher|Error|Missing required info for Register : [ServiceName]\n"
            "EventsWatcher|Error|Failed to update service state\n"
            "EventsWatcher|Warning|Service not registered but sending events.");
  EXPECT_THAT(site.database.sql("SELECT innerexception FROM events"),
              HasSubstr("Service with name [Stranger] was not found in the database"));
  EXPECT_EQ(site.database.sql("SELECT additionalinfo FROM events WHERE type = 'Warning'"),
            "[Original_machine] = [far-away]; [Original_event] = [Performance]; ");
}

TEST(Services, StopWhenSilentAndReturnWithAHeartbeat) {
  Site site;
  site.addService("Router", 1);
  site.addService("Patient", 3600);
  // The rule records each status written for Router, so a state that lasts only briefly between
  // two polls is not missed.
  site.database.sql(
      "CREATE TABLE changes (id serial, status int);"
      "CREATE RULE note AS ON UPDATE TO services WHERE NEW.friendlyname = 'Router'"
      " DO ALSO INSERT INTO changes (status) VALUES (NEW.status)");
  constexpr char changes[] = "SELECT string_agg(status::text, ' ' ORDER BY id) FROM changes";
  const WatcherProcess watcher{site.configuration()};

  site.publish({registration("run", "Router"), registration("other", "Patient")});
  site.await(changes, "3 1");
  // The report cannot be decoded, yet it must count as a heartbeat. Router returns to 3 and,
  // silent again, falls back to 1, while Patient with its interval of 3600 seconds stays at 3.
  site.publish({management("run", "Performance", {{"Report", "no Base64!"}})});
  site.await(changes, "3 1 3 1");
  EXPECT_EQ(site.database.sql("SELECT friendlyname FROM services WHERE status = 3 ORDER BY 1"),
            "EventsWatcher\nPatient");
}

TEST(Services, GetTheirStateWrittenOnceTheDatabaseTakesIt) {
  Site site;
  site.addService("Router", 0);
  site.addService("Silent", 1);
  // NOT VALID spares the rows already there, but PostgreSQL still checks each later insert and
  // update. The watcher can therefore write its own row and no other. The check on versions
  // refuses every row and is never lifted.
  site.database.sql(
      "UPDATE services SET status = 3 WHERE friendlyname = 'Silent';"
      "ALTER TABLE services ADD CONSTRAINT frozen CHECK (friendlyname = 'EventsWatcher') NOT VALID;"
      "ALTER TABLE versions ADD CHECK (false)");
  const WatcherProcess watcher{site.configuration()};
  site.publish({registration("run", "Router")});
  site.awaitProcessed();
  watcher.awaitTrace("Service [Silent] failed to send performance report");
  watcher.awaitTrace("] for [3]");
  EXPECT_EQ(site.database.sql("SELECT message FROM events WHERE serviceid = 1 ORDER BY id"),
            "Service [EventsWatcher] registered.\nFailed to update service state");

  // Nothing more is published from here on, so both states can come only from what the watcher has
  // kept: 3 for the registered Router and 1 for Silent. They must arrive although versions still
  // takes no row.
  site.database.sql("ALTER TABLE services DROP CONSTRAINT frozen");
  site.await(STATE, "3|run");
  site.await("SELECT status FROM services WHERE friendlyname = 'Silent'", "1");
}

TEST(Services, StayKnownWhenAnotherTakesTheirSession) {
  Site site;
  site.addService("Router", 0);
  site.addService("Connector", 0);
  // Connector takes over the session under which Router registered first. Router must still be
  // found by name when it registers again, which leaves "own" for id 2 and "shared" for id 3.
  site.publish({registration("shared", "Router"), registration("shared", "Connector"), registration("own", "Router")});
  const WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();

  EXPECT_EQ(site.database.sql("SELECT sessionid FROM services WHERE serviceid > 1 ORDER BY serviceid"), "own\nshared");
}

TEST(Services, AreReadAtStartWhateverTheirStatusButNotWithoutAColumn) {
  Site site;
  // The spaces are deliberate: the event below comes from "earlier" without them and must still
  // find this service. The table keeps the name as it was written, while the trace shows it
  // trimmed.
  site.database.sql("INSERT INTO services (friendlyname, status, sessionid) VALUES (' Router ', 7, ' earlier ')");
  site.publish({eventFrom("earlier", "still here")});
  WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();
  EXPECT_EQ(history(site), " Router |Info|still here");
  EXPECT_THAT(watcher.traces(), HasSubstr("Service [Router] with id [2] is 7."));

  // PostgreSQL does not let CREATE OR REPLACE change the columns a function returns, hence the
  // drop. The first watcher has read its state by now, so only the second meets the missing
  // column.
  site.database.sql(
      "DROP FUNCTION getservicestate;"
      "CREATE FUNCTION getservicestate() RETURNS TABLE (serviceid int, status int, friendlyname text) LANGUAGE sql"
      " AS $$ SELECT serviceid, status, friendlyname FROM services $$");
  WatcherProcess second{site.configuration()};
  EXPECT_EQ(second.process().wait(), 255);
  EXPECT_THAT(second.process().errors(), HasSubstr("Column [HEARTBEATINTERVAL] is missing"));
}

}  // namespace
}  // namespace Qirvo::Testing
