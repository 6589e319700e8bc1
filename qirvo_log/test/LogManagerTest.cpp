/*
 * Drives the log manager through its static interface, with most tests run twice: publishing
 * directly and through the publisher thread. Callback publishers record what arrives in vectors
 * local to the test, or throw on purpose. Tests that check such a vector call Terminate first, so
 * that queued events are delivered before the comparison. The manager is shared by the whole
 * process, so the fixture puts it back after each test.
 */
#include "LogManager.h"

#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "Expectations.h"
#include "FileLogPublisher.h"
#include "FileOutputter.h"
#include "Files.h"
#include "Loopback.h"
#include "Sandbox.h"
#include "ScreenLogPublisher.h"

namespace Qirvo {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Testing::readFile;

class CallbackPublisher : public AbstractLogPublisher {
 public:
  explicit CallbackPublisher(std::function<void(const AppException&)> callback) : m_Callback(std::move(callback)) {}
  void Publish(const AppException& event) override { m_Callback(event); }

 private:
  std::function<void(const AppException&)> m_Callback;
};

// The callback keeps a reference, so the vector must live for as long as events can arrive. It
// needs no lock of its own, because the publisher list hands out one event at a time.
void record(std::vector<std::string>& messages, bool isDefault = false) {
  LogManager::Register(
      new CallbackPublisher{[&](const AppException& event) { messages.push_back(event.getMessage()); }}, isDefault);
}

// Failure is deduced, so the exception is thrown with its exact type. That lets a test reach each
// handler in PublisherList::offer: AppException, std::exception and anything else, such as an int.
template <class Failure>
void registerFailing(Failure failure, bool isDefault = false) {
  LogManager::Register(new CallbackPublisher{[failure](const AppException&) { throw failure; }}, isDefault);
}

// Waits at most 60 seconds. On a timeout recv returns -1, which is raised to 0, so the caller gets
// an empty string and its expectation fails instead of the test hanging. The buffer is larger than
// any UDP payload over IPv4, so a datagram is not cut short.
std::string receive(const Testing::LoopbackSocket& collector) {
  const timeval limit{60, 0};
  setsockopt(collector.descriptor(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string datagram(65536, '\0');
  datagram.resize(std::max<ssize_t>(recv(collector.descriptor(), datagram.data(), datagram.size(), 0), 0));
  return datagram;
}

class LogManagerTest : public testing::TestWithParam<bool> {
 protected:
  // Leaves the manager as a new process has it: direct, with standard error as its only publisher, and tracing.
  ~LogManagerTest() override {
    LogManager::Initialize({}, false);
    // Initialize keeps a default publisher that is already registered, as
    // PublishesWhatIsWrongWithItsSettings relies on, so the one a test left behind has to be
    // replaced explicitly.
    LogManager::Register(new ScreenLogPublisher, true);
    FileOutputter::setTerminated(false);
  }

  static void initialize(const NameValueCollection& settings = {}) { LogManager::Initialize(settings, GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(, LogManagerTest, testing::Bool(),
                         [](const auto& mode) { return mode.param ? "Threaded" : "Direct"; });

// Filter 1 lets the file publisher take the Error but not the Warning, which therefore falls
// through to standard error. What is published after Terminate reaches neither. The file pattern
// also shows that earlier content is kept and that an event fills exactly one line.
TEST_P(LogManagerTest, SendsToStandardErrorWhatNoPublisherTook) {
  const Testing::TemporaryFolder folder;
  const std::string file = folder.write("events", "earlier\n");
  testing::internal::CaptureStderr();
  initialize(
      {{"Log.PublisherToFile", "true"}, {"Log.PublisherToFile.Path", file}, {"Log.PublisherToFile.EventFilter", "1"}});
  EXPECT_EQ(LogManager::isPublisherThreadRunning(), GetParam());
  LogManager::Publish("failed", EventType::Error);
  LogManager::Publish("careful", EventType::Warning);
  LogManager::Terminate();
  LogManager::Publish("too late");

  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              AllOf(HasSubstr(" *** Exception : careful\n *** Exception type : Warning\n"
                              " *** Exception additional info : 0\n<?xml"),
                    Not(HasSubstr("failed")), Not(HasSubstr("too late"))));
  EXPECT_THAT(readFile(file), testing::MatchesRegex("earlier\n<[^\n]*<Message>failed</Message>[^\n]*</Status>\n"));
}

// The 3000 characters exceed the 1024 bytes that RFC 3164 allows for a packet, and still have to
// arrive in one piece. No Terminate is needed, because receive waits for the datagram in both
// modes.
TEST_P(LogManagerTest, SendsOneWholeDatagramForEachEvent) {
  const Testing::LoopbackSocket collector{SOCK_DGRAM};
  initialize({{"Log.PublisherToSyslog", "default"},
              {"Log.PublisherToSyslog.Host", "127.0.0.1"},
              {"Log.PublisherToSyslog.Port", std::to_string(collector.port())}});
  // The priority is 8 for the user facility plus the severity: 8 + 3 for Error, 8 + 4 for Warning,
  // 8 + 6 for Info and 8 + 7 for Management.
  const struct {
    EventType::EventTypeEnum type;
    std::string priority;
  } cases[] = {{EventType::Error, "<11>"},
               {EventType::Warning, "<12>"},
               {EventType::Info, "<14>"},
               {EventType::Management, "<15>"}};
  for (const auto& c : cases) {
    LogManager::Publish(std::string(3000, 'x'), c.type);
    EXPECT_THAT(receive(collector),
                testing::MatchesRegex(c.priority + "[A-Z][a-z]{2} [ 1-3][0-9] [0-9:]{8} [^ ]+ NVL <.xml.*</Status>"));
  }
}

TEST_P(LogManagerTest, StampsSessionAndCorrelationIds) {
  std::vector<std::string> stamps;
  initialize();
  LogManager::Register(new CallbackPublisher{
      [&](const AppException& event) { stamps.push_back(event.getPid() + " " + event.getCorrelationId()); }});
  LogManager::setSessionId("session");
  LogManager::setCorrelationId("thread's");

  AppException event{"text"};
  // The session id replaces this value, whereas a correlation id set on the event itself is kept,
  // as the second publish shows.
  event.setPid("stale");
  LogManager::Publish(event);
  // In direct mode the caller's own event is stamped. In threaded mode it stays as it was, and the
  // id shows up just in what the publisher receives.
  EXPECT_EQ(event.getCorrelationId(), GetParam() ? Collaboration::EmptyGuid() : "thread's");
  event.setCorrelationId("own");
  LogManager::Publish(event);
  // The session id holds for all threads but the correlation id for one, so an event from a new
  // thread carries the empty id.
  std::jthread{[] { LogManager::Publish("elsewhere"); }}.join();
  LogManager::Terminate();

  EXPECT_THAT(stamps, ElementsAre("session thread's", "session own", "session " + Collaboration::EmptyGuid()));
}

TEST_P(LogManagerTest, LosesNothingWhenManyThreadsPublish) {
  std::vector<std::string> messages;
  initialize();
  record(messages);
  {
    // The threads are joined when this block ends, so all 8 * 300 = 2400 publishes have returned
    // before Terminate is called.
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 8; ++thread) {
      threads.emplace_back([thread] {
        for (int i = 0; i < 300; ++i) LogManager::Publish(std::to_string(thread) + "/" + std::to_string(i));
      });
    }
  }
  LogManager::Terminate();
  EXPECT_EQ(messages.size(), 2400);
  // The size alone could hide a lost event behind a doubled one; 2400 distinct texts rule that
  // out.
  EXPECT_EQ(std::set(messages.begin(), messages.end()).size(), 2400);
}

// Each failing publisher causes one notice, in order of registration. None of them took the event,
// so the default publisher receives it after the notices.
TEST_P(LogManagerTest, TellsTheDefaultPublisherOfFailuresAndGivesItTheEvent) {
  std::vector<std::string> messages;
  initialize();
  record(messages, true);
  registerFailing(AppException{"full"});
  registerFailing(std::runtime_error{"down"});
  registerFailing(42);
  LogManager::Publish("event");
  LogManager::Terminate();

  const std::string notice = "LogManager was unable to publish to custom publisher [Qirvo::AbstractLogPublisher*]. ";
  EXPECT_THAT(messages, ElementsAre(notice + "The error was : full", notice + "The error was : down",
                                    notice + "The error is unknown", "event"));
}

// The notice about the first publisher fails in the default one as well. That second failure is
// swallowed, and the loop still reaches the recording publisher.
TEST_P(LogManagerTest, AFailingDefaultPublisherDoesNotKeepTheEventFromTheOthers) {
  std::vector<std::string> messages;
  initialize();
  registerFailing(std::runtime_error{"default"}, true);
  registerFailing(std::runtime_error{"first"});
  record(messages);
  LogManager::Publish("event");
  LogManager::Terminate();
  EXPECT_THAT(messages, ElementsAre("event"));
}

TEST_P(LogManagerTest, PublishesWhatIsWrongWithItsSettings) {
  std::vector<std::string> messages;
  // Registered before initialize, because the problems are published while the settings are being
  // read.
  record(messages, true);
  initialize({{"Log.PublisherToFile", "true"}, {"Log.PublisherToSyslog", "true"}});
  // A publisher with the role "false" is still built, so its unusable path is reported. The
  // unknown port fails with an exception that is no AppException, hence the general text in the
  // last message.
  initialize({{"Log.PublisherToFile", "false"},
              {"Log.PublisherToFile.Path", "absent/events"},
              {"Log.PublisherToSyslog", "true"},
              {"Log.PublisherToSyslog.Host", "127.0.0.1"},
              {"Log.PublisherToSyslog.Port", "no such service"}});
  LogManager::Terminate();

  EXPECT_THAT(messages, ElementsAre("Missing Log.PublisherToFile.Path for file publisher in config file.",
                                    "Missing Log.PublisherToSyslog.Host for Syslog publisher in config file.",
                                    "Unable to open file [absent/events] for output. Check access rights.",
                                    "An unhandled exception has occured while loading config settings."));
}

// The child process returns from main while its slow publisher, at 20 ms an event, still has
// events queued. Event 8 is the last one published, so finding it shows that the queue was worked
// off before the process ended.
TEST(LogManager, DeliversWhatIsQueuedWhenTheProcessJustEnds) {
  const Testing::Outcome outcome = Testing::run({{Testing::buildPath("bin/abrupt_exit")}});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
  EXPECT_THAT(outcome.errors, HasSubstr("<Message>event 8</Message>"));
  for (const std::string keys : {"collaboration", "xml instance", "log", "correlation"}) {
    EXPECT_THAT(outcome.output, HasSubstr("] creating " + keys + " keys...\n"));
  }
}

TEST(FileLogPublisher, SwallowsItsFailuresOnlyAsTheDefault) {
  AppException badlyNamed{"text"};
  badlyNamed.addAdditionalInfo("1st", "");
  // On Linux /dev/full can be opened, but writing to it fails as on a full disk. So the
  // constructor succeeds and Publish fails.
  FileLogPublisher publisher{"/dev/full"};
  EXPECT_THROW_TEXT(publisher.Publish(AppException{"text"}), AppException,
                    "Unable to open/write file [/dev/full]. Check access rights and disk space.");
  // This event fails earlier, while it is being formatted, since "1st" is no XML name.
  EXPECT_THROW_TEXT(publisher.Publish(badlyNamed), AppException, "Unable to format exception");

  publisher.setDefault(true);
  EXPECT_NO_THROW(publisher.Publish(AppException{"text"}));
  EXPECT_NO_THROW(publisher.Publish(badlyNamed));
}

}  // namespace
}  // namespace Qirvo
