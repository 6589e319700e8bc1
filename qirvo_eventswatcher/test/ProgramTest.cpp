/*
 * Runs the built watcher as a child process and judges it from outside, by its exit code, standard
 * output, standard error and trace files. The tests of a failing start use a configuration whose
 * servers do not exist, so they need neither broker nor database. The others set up a Site, let a
 * WatcherProcess work on its queue, and wait for a trace before they interrupt or signal it.
 */
#include <gmock/gmock.h>
#include <signal.h>

#include <filesystem>

#include "Files.h"
#include "Site.h"
#include "StringUtil.h"

namespace Qirvo::Testing {
namespace {

using testing::ContainsRegex;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

constexpr int START_FAILED = 255;

std::string program() { return buildPath("bin/qirvo_eventswatcher"); }

// Both data sources are called "absent", so even an unchanged configuration ends the start with
// "Data source name not found".
std::string configurationWithoutServers(const NameValueCollection& settings = {}) {
  return watcherConfiguration("tcp://127.0.0.1:1", "absent", "absent", settings);
}

TEST(EventsWatcherProgram, PrintsItsVersionOnlyWhenThatIsTheFirstArgument) {
  const Outcome asked = run({{program(), "--version"}});
  EXPECT_EQ(asked.exitCode, 0);
  EXPECT_THAT(asked.output, EndsWith("\nVersion info : \n\t" + program() +
                                     " : \n\tNorvalink EventsWatcher\t\n\n\tQirvo Base Library\t\n\n\n"));

  // The first argument differs in case only, and the correct one comes second, so neither may
  // count. The program then starts as usual and fails for want of the configuration file named
  // after it.
  const Outcome started = run({{program(), "--Version", "--version"}});
  EXPECT_THAT(started.output, Not(HasSubstr("Version info")));
  EXPECT_EQ(started.exitCode, START_FAILED);
  EXPECT_THAT(started.errors, HasSubstr("could not start"));
  EXPECT_THAT(started.errors, HasSubstr(program() + ".config"));
}

TEST(EventsWatcherProgram, SaysWhyItCannotStart) {
  // Each case changes one part of a configuration that is otherwise usual. For example, "AMQ"
  // becomes "WMQ" in the value of MQToDB.Type, and the program has to name the missing provider.
  // The last case changes nothing and gets as far as the absent data source.
  const struct {
    const char *part, *replacement, *reason;
  } cases[] = {
      {"</appSettings>", "<add key='half'/></appSettings>", "Expected attribute [key/value] of node [add] not found"},
      {"DataConnectionString", "Other", "Section [DataConnectionString] does not exist in the config file"},
      {"provider='Postgres'", "", "Database provider must be set. Check config file"},
      {"Postgres", "Oracle", "Database provider [2] not found."},
      {"MQToDB.Type", "Other", "Transport Helper tpe [] not found."},
      {"AMQ", "WMQ", "Message queue provider not set [None]"},
      {"<appSettings>", "<appSettings><add key='LogMaxLines' value='-1'/>", "[LogMaxLines] must not be negative"},
      {"", "", "Data source name not found"}};
  // A publisher takes the event, so standard error has only what the program itself writes there.
  const std::string events = std::filesystem::absolute("events.xml");
  // The path is absolute because each watcher runs in a temporary folder of its own. All the cases
  // share this file, which is read after those folders are gone.
  const std::string usual =
      configurationWithoutServers({{"Log.PublisherToFile", "true"}, {"Log.PublisherToFile.Path", events}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    WatcherProcess watcher{StringUtil::Replace(usual, c.part, c.replacement)};
    EXPECT_EQ(watcher.process().wait(), START_FAILED);
    EXPECT_THAT(watcher.process().errors(), HasSubstr(c.reason));
    // The password stands in every one of these configurations, so a message that quoted a whole
    // section would show it.
    EXPECT_THAT(watcher.process().errors() + watcher.traces(), Not(HasSubstr(PrivateDatabase::PASSWORD)));
  }
  EXPECT_THAT(readFile(events), HasSubstr("<Message>Message queue provider not set [None]</Message>"));
}

TEST(EventsWatcherProgram, FindsItsConfigurationBesideTheExecutableWhenStartedThroughThePath) {
  const TemporaryFolder folder;
  std::filesystem::copy_file(program(), folder / "watcher");
  // watcherConfiguration adds its own MQToDB.Type after the settings, and the expected message has
  // the earlier value, "Beside", win.
  folder.write("watcher.config", configurationWithoutServers({{"MQToDB.Type", "Beside"}}));

  EXPECT_THAT(run({{"watcher"}, {"PATH=" + folder.path()}}).errors, HasSubstr("[Beside] not found"));
}

TEST(EventsWatcherProgram, GivesUpWaitingForTheDatabaseAtStartWhenInterrupted) {
  // A real pause lasts 30 seconds and stop() waits 25 at most, so the test passes only if the
  // interrupt ends the pause early.
  WatcherProcess watcher{configurationWithoutServers(), WatcherProcess::Pauses::REAL};
  watcher.awaitTrace("Reading last state");
  EXPECT_EQ(watcher.stop(), START_FAILED);
}

TEST(EventsWatcherProgram, TracesItsThreadsAndCounters) {
  Site site;
  // This text is not event XML, so its transaction is the one counted as aborted. With the two
  // events committed below, the total is 1 + 2 = 3.
  site.put({"no event"});
  site.publish({eventFrom("s", "one"), eventFrom("s", "two")});
  WatcherProcess watcher{site.configuration({{"EventsThreaded", "true"}})};

  watcher.awaitTrace(R"(<Counter name="TRN_ABORTED">1</Counter><Counter name="TRN_COMMITED">2</Counter>)"
                     R"(<Counter name="TRN_TOTAL">3</Counter>)");
  EXPECT_EQ(watcher.stop(), 0);
  const std::string traces = watcher.traces();
  for (const std::string name : {"Events publisher", "Heartbeat monitor", "Publisher"}) {
    EXPECT_THAT(traces, ContainsRegex(" : " + name + " thread 0x[0-9a-f]+ is running"));
  }
  EXPECT_THAT(traces, HasSubstr(R"(name="EventsWatcher_&amp;m_Watcher0"><Counter name="INPUT_Q_DEPTH">)"));
  EXPECT_THAT(traces, Not(HasSubstr("Main thread")));
}

TEST(EventsWatcherProgram, WritesNothingToStandardErrorWhenInterruptedInOrder) {
  // Both runs share the site. The marker number goes on rising, so the second run cannot be taken
  // as done because of a row from the first.
  Site site;
  for (const std::string threaded : {"false", "true"}) {
    SCOPED_TRACE("EventsThreaded " + threaded);
    WatcherProcess watcher{site.configuration({{"EventsThreaded", threaded}})};
    site.awaitProcessed();
    // So that the interrupt finds the processing thread waiting for the next notification.
    watcher.awaitTrace("waiting for notifications in pool", 2);
    EXPECT_EQ(watcher.stop(), 0);
    EXPECT_EQ(watcher.process().errors(), "");
  }
}

TEST(EventsWatcherProgram, PublishesASegmentationFaultAndDiesOfIt) {
  const Site site;
  WatcherProcess watcher{site.configuration({{"EventsThreaded", "true"}})};
  watcher.awaitTrace("<Snapshot");

  // The thread whose id equals the process id is the main one, so the signal reaches it and not a
  // worker, and the message can name it.
  tgkill(watcher.process().pid(), watcher.process().pid(), SIGSEGV);
  // Signal 11 gives 128 + 11 = 139: the process has to die of the signal after publishing it, not
  // exit with a code of its own.
  EXPECT_EQ(watcher.process().wait(), 128 + SIGSEGV);
  EXPECT_THAT(watcher.process().errors(), ContainsRegex("<Message>Main thread 0x[0-9a-f]+ handles signal 11<"));
}

}  // namespace
}  // namespace Qirvo::Testing
