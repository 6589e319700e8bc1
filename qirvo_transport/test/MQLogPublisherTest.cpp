/*
 * Checks the log publisher that writes events to a message queue, from its creation out of
 * configuration settings to its behaviour during a broker outage. Creation either yields a
 * publisher, yields none or throws, depending on which setting is absent. Published events are
 * read back from a private broker's queue as XML.
 */
#include "MQLogPublisher.h"

#include <memory>

#include "BrokerFixture.h"
#include "LogManager.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The default address is for tests that only create a publisher; those that publish pass the
// address of their own broker.
NameValueCollection settings(const std::string& role, const std::string& uri = "tcp://127.0.0.1:1") {
  return {{"Log.PublisherToMQ", role},
          {"Log.PublisherMQ.Type", "AMQ"},
          {"Log.PublisherMQ.QM", "QM1"},
          {"Log.PublisherMQ.Q", "events"},
          {"Log.PublisherMQ.URI", uri}};
}

// Leaves out a single setting and returns what the factory makes of the rest. The result is null
// when it creates no publisher.
std::unique_ptr<AbstractLogPublisher> createWithout(const char* key) {
  NameValueCollection incomplete = settings("true");
  incomplete.Remove(key);
  bool isDefault = false;
  return std::unique_ptr<AbstractLogPublisher>{TransportHelper::createMqLogPublisher(incomplete, isDefault)};
}

TEST(MQLogPublisher, TheSwitchDecidesOnThePublisherAndItsRole) {
  const struct {
    const char* role;
    bool created, isDefault;
  } cases[] = {{"true", true, false}, {"default", true, true}, {"false", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    // Starts with the opposite of the expected value, so the check passes only if the call really
    // writes it, also when no publisher is created.
    bool isDefault = !c.isDefault;
    const std::unique_ptr<AbstractLogPublisher> publisher{
        TransportHelper::createMqLogPublisher(settings(c.role), isDefault)};
    EXPECT_EQ(publisher != nullptr, c.created);
    EXPECT_EQ(isDefault, c.isDefault);
  }
}

// Absent settings are treated differently: without the switch there is quietly no publisher,
// without the type or the address creation throws, and without the queue the result is null and a
// message goes to standard error.
TEST(MQLogPublisher, ReportsMissingSettings) {
  EXPECT_EQ(createWithout("Log.PublisherToMQ"), nullptr);
  EXPECT_THROW_TEXT(createWithout("Log.PublisherMQ.Type"), AppException,
                    "Missing Log.PublisherMQ.Type for MQ publisher in config file. Default value");
  EXPECT_THROW_TEXT(createWithout("Log.PublisherMQ.URI"), AppException, "Unable to create MQ log publisher");

  LogManager::Initialize({}, false);
  testing::internal::CaptureStderr();
  EXPECT_EQ(createWithout("Log.PublisherMQ.Q"), nullptr);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Missing Log.PublisherMQ.Q(M) for MQ publisher"));
}

TEST(MQLogPublisher, PutsTheEventsOfItsFilterAsEventXml) {
  const PrivateBroker broker;
  NameValueCollection errorsOnly = settings("true", broker.uri());
  // This filter lets the exception through and holds back the informational remark, so exactly one
  // message may arrive.
  errorsOnly.Add("Log.PublisherMQ.EventFilter", "1");
  bool isDefault = false;
  LogManager::Initialize({}, false);
  LogManager::Register(TransportHelper::createMqLogPublisher(errorsOnly, isDefault));

  // The angle brackets and the letter outside ASCII must come back unchanged after writing to XML
  // and parsing.
  AppException failure{"Plată <respinsă>"};
  failure.addAdditionalInfo("Amount", "12,50");
  LogManager::Publish("Only a remark", EventType::Info);
  LogManager::Publish(failure);

  const std::vector<std::string> messages = drain(broker, "events");
  ASSERT_EQ(messages.size(), 1);
  const AppException event =
      AbstractLogPublisher::DeserializeFromXml(DocumentPtr{XmlUtil::DeserializeFromString(messages[0])}.get());
  EXPECT_EQ(event.getMessage(), "Plată <respinsă>");
  EXPECT_EQ(event.getAdditionalInfo("Amount"), "12,50");
}

TEST(MQLogPublisher, ReportsAnOutageAndThenConnectsAgain) {
  const ShortPauses shortPauses;
  PrivateBroker broker;
  MQLogPublisher publisher{"QM1", "events", "AMQ", broker.uri()};
  publisher.Publish(AppException{"before"});

  broker.kill();
  try {
    publisher.Publish(AppException{"during"});
    // Reached only if the call above returns. The try block is used so that the text and details
    // of the exception can both be examined.
    ADD_FAILURE() << "The failure was not reported";
  } catch (const AppException& failure) {
    EXPECT_EQ(failure.getMessage(), "Unable to publish to MQ");
    EXPECT_EQ(failure.getAdditionalInfo()->ToString(), "[Queue manager] = [QM1]; [Queue] = [events]; ");
  }
  // As the default publisher it keeps the failure to itself, although the broker is still down.
  publisher.setDefault(true);
  EXPECT_NO_THROW(publisher.Publish(AppException{"swallowed"}));

  broker.restart();
  // The same publisher object has to connect again by itself. Events published during the outage
  // are lost rather than sent later, so only "before" and "after" are in the queue.
  publisher.Publish(AppException{"after"});
  EXPECT_THAT(drain(broker, "events"), ElementsAre(HasSubstr("before"), HasSubstr("after")));
}

}  // namespace
}  // namespace Qirvo::Testing
