#include <gmock/gmock.h>

#include "Base64.h"
#include "JmsPeer.h"
#include "Site.h"

namespace Qirvo::Testing {
namespace {

using testing::AllOf;
using testing::HasSubstr;

TEST(StoredEvents, KeepEveryField) {
  Site site;
  AppException event = eventFrom("session", "Zahlung für 'Müller'; --", EventType::Warning, {{"a", "1"}, {"b", "€"}});
  event.setCorrelationId("correlation");
  event.setMachineName("far-away");
  event.setCreatedDateTime("2026-03-29-02.30.05");
  event.setException("cause");
  AppException timeless = eventFrom("timeless", "");
  timeless.setCreatedDateTime("2026-13-45-99.00.00");
  site.publish({event, timeless});

  const WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();
  EXPECT_EQ(site.database.sql("SELECT serviceid, correlationid, type, machine, created, message, class, additionalinfo,"
                              " innerexception FROM events WHERE sessionid = 'session'"),
            "-1|correlation|Warning|far-away|2026-03-29 02:30:05|Zahlung für 'Müller'; --|no class|"
            "[a] = [1]; [b] = [€]; |cause");
  EXPECT_EQ(site.database.sql("SELECT created, createdtext FROM events WHERE sessionid = 'timeless'"),
            "|2026-13-45-99.00.00");
  EXPECT_EQ(site.database.sql("SELECT count(*), count(DISTINCT guid) FROM events"), "4|4");
}

TEST(StoredEvents, AreCutBetweenCharacters) {
  const auto x = [](std::size_t count) { return std::string(count, 'x'); };
  const struct {
    std::string message, value, exception, storedLengths;
  } cases[] = {{x(256), "", x(3499), "256|0|3499"},
               {x(5000), "", x(3500), "256|5000|3499"},
               {x(257), x(3000), "", "256|2999|0"},
               {x(255) + "€", x(2990) + "€", x(3498) + "€", "255|2997|3498"}};
  Site site;
  const WatcherProcess watcher{site.configuration()};
  for (const auto& c : cases) {
    AppException event = eventFrom(c.storedLengths, c.message);
    if (!c.value.empty()) event.addAdditionalInfo("k", c.value);
    event.setException(c.exception);
    site.publish({event});
  }
  site.awaitProcessed();
  for (const auto& c : cases) {
    EXPECT_EQ(site.database.sql("SELECT octet_length(message), octet_length(additionalinfo),"
                                " octet_length(innerexception) FROM events WHERE sessionid = '" +
                                c.storedLengths + "'"),
              c.storedLengths);
  }
}

TEST(StoredEvents, StandInOnceForEachUnreadableMessage) {
  const std::vector<std::string> texts{"no XML", "<Other/>", "<Status><EventType>Odd</EventType></Status>",
                                       std::string{"<\xFF\0>", 4}, ""};
  Site site;
  site.put(texts);
  WatcherProcess watcher{site.configuration()};
  // No later event follows, whose commit would cover for a missing one.
  site.await("SELECT count(*) FROM events WHERE type = 'Error'", std::to_string(texts.size()));
  EXPECT_EQ(watcher.stop(), 0);

  std::string expected;
  for (const std::string& text : texts) expected += "\n[Original event] = [" + Base64::encode(text) + "]; ";
  EXPECT_EQ(site.database.sql("SELECT additionalinfo FROM events JOIN services USING (serviceid, sessionid)"
                              " WHERE message LIKE 'Could not parse/deserialize original event. Check additional info"
                              " or the log on the remote machine. [_%' ORDER BY id"),
            expected.substr(1));
  EXPECT_EQ(site.depth(EVENT_QUEUE), 0);
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 0);
}

TEST(StoredEvents, StandInOnceForEachMessageOfAnotherKind) {
  Site site;
  const TemporaryFolder files;
  const std::string body = files.write("body", "table");
  outputOf(jmsPeer("send", site.broker.uri(), EVENT_QUEUE, "map\t" + body + "\nobject\t" + body + "\n"));
  site.publish({eventFrom("s", "after")});
  WatcherProcess watcher{site.configuration()};
  site.await("SELECT message FROM events WHERE sessionid = 's'", "after");
  const std::string replacements =
      "SELECT count(*) FROM events WHERE type = 'Error' AND message LIKE 'Could not parse/deserialize original "
      "event.%'";
  site.await(replacements, "2");
  EXPECT_EQ(watcher.stop(), 0);

  EXPECT_EQ(site.database.sql(replacements), "2");
  EXPECT_EQ(site.depth(EVENT_QUEUE), 0);
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 2);
}

TEST(StoredEvents, GoToTheDeadLetterQueueAloneOnTheThirdRefusalOfTheirData) {
  Site site;
  site.database.sql("ALTER TABLE events ADD CONSTRAINT fussy CHECK (message <> 'poison')");
  const auto ids = site.publish({eventFrom("s", "before"), eventFrom("s", "poison"), eventFrom("s", "after")});
  WatcherProcess watcher{site.configuration()};
  site.await("SELECT message FROM events WHERE sessionid = 's' ORDER BY id", "before\nafter");
  EXPECT_EQ(watcher.stop(), 0);

  EXPECT_EQ(site.depth(EVENT_QUEUE), 0);
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 1);
  const auto helper = site.connect();
  helper->openQueue(DEAD_LETTER_QUEUE);
  ManagedBuffer letter;
  helper->getOne(&letter);
  EXPECT_THAT(letter.str(), HasSubstr("<Message>poison</Message>"));

  const std::string traces = watcher.traces();
  EXPECT_EQ(occurrences(traces, "Unable to publish event to DB"), 3) << traces;
  EXPECT_EQ(occurrences(traces, "Getting one message failed [-2]"), 1);
  EXPECT_THAT(watcher.process().errors(),
              AllOf(HasSubstr("Event [" + ids[1] + "] moved to the dead-letter queue unstored ["), HasSubstr("fussy")));
}

TEST(StoredEvents, AreCommittedDespiteAWarningOfTheDatabase) {
  Site site;
  site.onInsert("NEW.message = 'noted'", "RAISE WARNING 'objection'");
  site.publish({eventFrom("s", "noted")});
  const WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();

  EXPECT_THAT(watcher.traces(), HasSubstr("objection"));
  EXPECT_EQ(site.database.sql("SELECT message FROM events WHERE sessionid = 's'"), "noted");
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 0);
}

TEST(StoredEvents, NeedNotIncludeTheWatchersOwnRegistration) {
  Site site;
  site.onInsert("NEW.message LIKE 'Service [EventsWatcher]%'", "RAISE EXCEPTION 'objection'");
  WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();

  EXPECT_THAT(watcher.traces(), HasSubstr("Insert event failed ["));
  EXPECT_EQ(watcher.stop(), 0);
}

}  // namespace
}  // namespace Qirvo::Testing
