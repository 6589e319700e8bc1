/*
 * Runs a watcher process against a broker and a database and checks which rows end up in the
 * events table. Each test sets up a Site, publishes through it or through a Java sender, waits
 * until the watcher has done its work, and then compares stored text, queue depths or traces. The
 * waiting has to come before the checks because the watcher works concurrently; where a test also
 * stops the watcher first, the counts that follow are final.
 */
#include <gmock/gmock.h>

#include <random>
#include <sstream>
#include <thread>

#include "AbstractLogPublisher.h"
#include "Base64.h"
#include "JmsPeer.h"
#include "Site.h"

namespace Qirvo::Testing {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(StoredEvents, KeepEveryField) {
  Site site;
  // The umlaut, the quotes, the dashes and the euro sign would come back changed if encoding or
  // SQL quoting went wrong.
  AppException event = eventFrom("session", "Zahlung für 'Müller'; --", EventType::Warning, {{"a", "1"}, {"b", "€"}});
  event.setCorrelationId("correlation");
  event.setMachineName("far-away");
  event.setCreatedDateTime("2026-03-29-02.30.05");
  event.setException("cause");
  AppException timeless = eventFrom("timeless", "");
  // Month 13, day 45 and hour 99 form no timestamp, so created is expected to be null while
  // createdtext keeps the text as sent.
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

// The broker can hand an event to the watcher's waiting consumer just as the wait ends, where a get by its id would not
// find it; so the events come at moments spread around the ends of its waits.
TEST(StoredEvents, IncludeEveryOneOfATrickleTimedAroundTheWatchersWaits) {
  constexpr int COUNT = 150;
  constexpr char WAIT[] = "Waiting for a message on queue [EVENTS]";
  Site site;
  const WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();
  const auto helper = site.connect();
  // Returns true once a further wait has been traced, looking about every millisecond. After 10
  // seconds without one it returns false, which ends the sending early and lets the final count
  // fail.
  const auto awaitNextWait = [&] {
    const std::size_t waits = occurrences(watcher.traces(), WAIT);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
    while (occurrences(watcher.traces(), WAIT) == waits) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    return true;
  };
  // The watcher's wait lasts 20 ms while its pauses are short, and an event comes within a few of its end.
  std::mt19937 random{std::random_device{}()};
  // Counted from a wait's traced start, 17 to 21 ms reaches from 3 ms before its end at 20 ms to 1
  // ms after it.
  std::uniform_int_distribution<int> delayInMicroseconds{17000, 21000};
  for (int i = 0; i < COUNT && awaitNextWait(); ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds{delayInMicroseconds(random)});
    std::string text = AbstractLogPublisher::FormatException(eventFrom("trickle", std::to_string(i)));
    helper->putOne(reinterpret_cast<unsigned char*>(text.data()), text.size(), false);
  }
  // DISTINCT lets an event be stored twice; only a lost one keeps the count below 150.
  site.await("SELECT count(DISTINCT message) FROM events WHERE sessionid = 'trickle'", std::to_string(COUNT));
}

TEST(StoredEvents, AreCutBetweenCharacters) {
  const auto x = [](std::size_t count) { return std::string(count, 'x'); };
  // The euro sign takes three bytes in UTF-8. In the last case 255 + 3 bytes exceed the message's
  // 256, so the whole character goes and 255 remain. The stored info is "[k] = [" and then the
  // value: 7 + 2990 = 2997 bytes, and three more would exceed 2999. The exception keeps 3498,
  // since 3501 exceeds 3499. In the second case, which has no value, the info is expected to be as
  // long as the whole message, 5000 bytes.
  const struct {
    std::string message, value, exception, storedLengths;
  } cases[] = {{x(256), "", x(3499), "256|0|3499"},
               {x(5000), "", x(3500), "256|5000|3499"},
               {x(257), x(3000), "", "256|2999|0"},
               {x(255) + "€", x(2990) + "€", x(3498) + "€", "255|2997|3498"}};
  Site site;
  const WatcherProcess watcher{site.configuration()};
  for (const auto& c : cases) {
    // The expected lengths serve as the session id too, so that each case finds its own row.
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
  // The fourth text needs its explicit length of 4, as the NUL byte would otherwise end it after
  // two.
  const std::vector<std::string> texts{"no XML", "<Other/>", "<Status><EventType>Odd</EventType></Status>",
                                       std::string{"<\xFF\0>", 4}, ""};
  Site site;
  site.put(texts);
  WatcherProcess watcher{site.configuration()};
  // No later event follows, whose commit would cover for a missing one.
  site.await("SELECT count(*) FROM events WHERE type = 'Error'", std::to_string(texts.size()));
  EXPECT_EQ(watcher.stop(), 0);

  std::string expected;
  // Each part starts with a newline, and substr(1) below drops the first, which leaves the rows as
  // the query joins them. Base64 keeps bytes such as NUL and 0xFF comparable.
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

/// The lines of the text that hold the part.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream stream{text};
  for (std::string line; std::getline(stream, line);) {
    if (line.find(part) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST(StoredEvents, GoToTheDeadLetterQueueAloneOnTheThirdRefusalOfTheirData) {
  Site site;
  site.database.sql("ALTER TABLE events ADD CONSTRAINT fussy CHECK (message NOT LIKE 'poison%')");
  // The newline and what follows it imitate a dead-letter report; none of this message may reach
  // the watcher's error output.
  AppException poison = eventFrom("s", "poison\nEvent [ID:forged] moved to the dead-letter queue unstored [made up]",
                                  EventType::Error, {{"account", "DE02120300000000202051"}});
  poison.setMachineName("far-away");
  const auto ids = site.publish({eventFrom("s", "before"), poison});
  // A Java sender chooses how the ids of its messages begin.
  const TemporaryFolder files;
  // The decoded form of the prefix in the URI below, where %0A is the newline, %20 a space, and
  // %5B and %5D the brackets.
  const std::string idPrefix = "ID:x\nEvent [ID:forged] moved to the dead-";
  std::string javaId = outputOf(jmsPeer(
      "send", site.broker.uri() + "?jms.connectionIDPrefix=ID:x%0AEvent%20%5BID:forged%5D%20moved%20to%20the%20dead-",
      EVENT_QUEUE, "text\t" + files.write("poison", AbstractLogPublisher::FormatException(poison))));
  javaId.pop_back();
  ASSERT_THAT(javaId, testing::StartsWith(idPrefix));
  site.publish({eventFrom("s", "after")});

  WatcherProcess watcher{site.configuration()};
  site.await("SELECT message FROM events WHERE sessionid = 's' ORDER BY id", "before\nafter");
  EXPECT_EQ(watcher.stop(), 0);

  EXPECT_EQ(site.depth(EVENT_QUEUE), 0);
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 2);
  const auto helper = site.connect();
  helper->openQueue(DEAD_LETTER_QUEUE);
  ManagedBuffer letter;
  helper->getOne(&letter);
  EXPECT_THAT(letter.str(), HasSubstr("<Message>poison"));

  const std::string traces = watcher.traces();
  // Two refused events with three tries each make 6; the failed get below is expected once for
  // each event.
  EXPECT_EQ(occurrences(traces, "Unable to publish event to DB"), 6) << traces;
  EXPECT_EQ(occurrences(traces, "Getting one message failed [-2]"), 2);
  const std::string errors = watcher.process().errors();
  const std::string refusal =
      "] moved to the dead-letter queue unstored [SQLSTATE 23514: ERROR: new row for relation \"events\" violates "
      "check constraint \"fussy\"]";
  // Exactly two lines may mention the dead-letter queue. The newline inside the Java id must
  // appear as \x0A, or the second line would begin at the forged id.
  EXPECT_THAT(linesWith(errors, "dead-letter"),
              ElementsAre("Event [" + ids[1] + refusal, "Event [ID:x\\x0AEvent [ID:forged] moved to the dead-" +
                                                            javaId.substr(idPrefix.size()) + refusal))
      << errors;
  // PostgreSQL adds a detail to such an error, beginning with "Failing row", that quotes the row's
  // values; neither it nor the event's content may show.
  EXPECT_THAT(errors, AllOf(Not(HasSubstr("poison")), Not(HasSubstr("far-away")), Not(HasSubstr("DE02")),
                            Not(HasSubstr("Failing row"))));
}

/// Sends each text from a Java connection whose message ids begin with the prefix given for it, and returns their ids.
std::vector<std::string> sendFromJava(const Site& site,
                                      const std::vector<std::pair<std::string, std::string>>& prefixedTexts) {
  const TemporaryFolder files;
  std::vector<std::string> ids;
  for (const auto& [prefix, text] : prefixedTexts) {
    // Java's other encoding would refuse a text of half the length that the broker takes.
    Command send = jmsPeer("send", site.broker.uri() + "?wireFormat.tightEncodingEnabled=false", EVENT_QUEUE,
                           "text\t" + files.write("event", text) + "\n");
    send.environment = {"JMS_ID_PREFIX=" + prefix};
    std::string id = outputOf(send);
    id.pop_back();
    ids.push_back(javaText(id));
  }
  return ids;
}

/// Whether the watcher traced that it could not get the message by its id.
bool missed(const WatcherProcess& watcher, const std::string& id) {
  // The id is looked for in Base64, so one with newlines, quotes or half a surrogate pair still
  // gives a plain search text.
  return watcher.traces().find("No message [" + Base64::encode(id) + "] to be got by its id") != std::string::npos;
}

// A Java string, and so a message id, may hold half a surrogate pair.
TEST(StoredEvents, ComeOnceEachWhateverJavaTextTheirIdsHold) {
  Site site;
  // In turn: a lone high half, a lone low half, two high halves, a proper pair, a quote, and a low
  // half, a quote and a high half.
  const std::vector<std::string> prefixes = {"ID:\\ud800",        "ID:\\udc00", "ID:\\udbff\\udbff",
                                             "ID:\\ud83d\\udcb6", "ID:'",       "ID:\\udfff'\\ud800"};
  std::vector<std::pair<std::string, std::string>> prefixedTexts;
  std::string stored;
  for (std::size_t i = 0; i < prefixes.size(); ++i) {
    const std::string message = "from " + std::to_string(i);
    prefixedTexts.emplace_back(prefixes[i], AbstractLogPublisher::FormatException(eventFrom("s", message)));
    stored += (i == 0 ? "" : "\n") + message;
  }
  const std::vector<std::string> ids = sendFromJava(site, prefixedTexts);

  WatcherProcess watcher{site.configuration()};
  site.await("SELECT message FROM events WHERE sessionid = 's' ORDER BY id", stored);
  site.awaitProcessed();
  EXPECT_EQ(watcher.stop(), 0);

  // A plain count without DISTINCT, so an event stored twice would fail here.
  EXPECT_EQ(site.database.sql("SELECT count(*) FROM events WHERE sessionid = 's'"), std::to_string(prefixes.size()));
  EXPECT_EQ(site.depth(EVENT_QUEUE), 0);
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 0);
  for (const std::string& id : ids) EXPECT_FALSE(missed(watcher, id)) << id;
}

// Doubled in a selector, these quotes make one longer than the broker takes.
TEST(StoredEvents, AreTakenInTheirTurnWhenTheirIdsCannotSelectThem) {
  Site site;
  site.publish({eventFrom("s", "before")});
  // The 40,000 quotes become 80,000 characters when doubled.
  const std::vector<std::string> ids = sendFromJava(
      site, {{std::string(40'000, '\''), AbstractLogPublisher::FormatException(eventFrom("s", "unselectable"))}});
  site.publish({eventFrom("s", "after")});

  WatcherProcess watcher{site.configuration()};
  site.await("SELECT message FROM events WHERE sessionid = 's' ORDER BY id", "before\nunselectable\nafter");
  site.awaitProcessed();
  EXPECT_EQ(watcher.stop(), 0);

  EXPECT_EQ(site.database.sql("SELECT count(*) FROM events WHERE sessionid = 's'"), "3");
  EXPECT_EQ(site.depth(EVENT_QUEUE), 0);
  EXPECT_EQ(site.depth(DEAD_LETTER_QUEUE), 0);
  // Shows that the get by id did fail, so the row checked above was stored without it.
  EXPECT_TRUE(missed(watcher, ids.at(0)));
}

TEST(StoredEvents, AreCommittedDespiteAWarningOfTheDatabase) {
  Site site;
  // A warning, unlike an exception, leaves PostgreSQL's transaction intact, so the row must be
  // stored and the text merely traced.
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
  // The trigger refuses the watcher's own registration event on every try; the watcher is still
  // expected to process the queue and stop with 0.
  site.onInsert("NEW.message LIKE 'Service [EventsWatcher]%'", "RAISE EXCEPTION 'objection'");
  WatcherProcess watcher{site.configuration()};
  site.awaitProcessed();

  EXPECT_THAT(watcher.traces(), HasSubstr("Insert event failed ["));
  EXPECT_EQ(watcher.stop(), 0);
}

}  // namespace
}  // namespace Qirvo::Testing
