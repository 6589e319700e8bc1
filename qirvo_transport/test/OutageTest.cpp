/*
 * Kills, restarts or freezes the broker in the middle of a transaction and checks what each call
 * reports and which messages survive. Committed messages have to come back, while gets and puts of
 * an open transaction have to be undone together. The helper outlives the outage, so the tests
 * also check that it remembers a lost transaction until a commit has returned false.
 */
#include <thread>

#include "BrokerFixture.h"

namespace Qirvo::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class Outage : public BrokerFixture {};

TEST_F(Outage, ACrashInMidTransactionKeepsExactlyWhatWasCommitted) {
  putCommitted({"got before", "got in vain", "untouched"});
  EXPECT_EQ(helper.get(), "got before");
  ASSERT_TRUE(helper.commit());
  // This get and the next put share the transaction that the crash ends: "got in vain" must return
  // to the queue and "put in vain" must vanish.
  EXPECT_EQ(helper.get(), "got in vain");
  helper.put("put in vain");

  broker.kill();
  EXPECT_THROW_TEXT(helper.get(), std::runtime_error, StartsWith("Error geting one message. Reason : "));
  EXPECT_THROW(helper.peek(QUEUE, true), cms::CMSException);
  EXPECT_FALSE(helper.commit());
  EXPECT_THROW(helper.connect("", broker.uri(), false), cms::CMSException);

  broker.restart();
  helper.connect("", broker.uri(), false);
  putCommitted({"put after"});
  EXPECT_THAT(drain(broker), ElementsAre("got in vain", "untouched", "put after"));
}

TEST_F(Outage, APutIsRetriedOnlyWhenNoWorkWouldBeLost) {
  helper.put("first half");
  broker.restart();
  EXPECT_THROW_TEXT(helper.put("second half"), std::runtime_error, "Put message to [payments] failed.");
  EXPECT_THROW_TEXT(helper.put("outside", false), std::runtime_error, "Put message to [payments] failed.");
  EXPECT_THAT(traceText(), Not(HasSubstr("Retry #2")));
  // The failed commit settles the loss of "first half". With no work pending, the put of "alone"
  // may be retried.
  EXPECT_FALSE(helper.commit());

  helper.setApplicationName("ledger");
  const std::string id = helper.put("alone");
  EXPECT_THAT(traceText(), HasSubstr("Retry #2 in 10 seconds ... "));
  EXPECT_TRUE(helper.commit());
  helper.setMessageId(id);
  EXPECT_EQ(helper.get(false), "alone");
  EXPECT_EQ(helper.getApplicationName(), "ledger");
  EXPECT_EQ(helper.getQueueDepth(), 0);
}

TEST_F(Outage, ConnectingAgainDoesNotHideThatTheTransactionWasLost) {
  putCommitted({"waiting"});
  EXPECT_EQ(helper.get(), "waiting");
  broker.restart();
  helper.connect("", broker.uri(), false);
  // Goes over the new connection, but committing it alone would answer a message whose get was
  // undone.
  helper.put("answer");
  EXPECT_FALSE(helper.commit());
  EXPECT_THAT(drain(broker), ElementsAre("waiting"));
}

TEST_F(Outage, ABrokerThatStopsAnsweringFailsEachOperationInTime) {
  putCommitted({"committed"});
  const std::string impatient = broker.uri() + "?soTimeout=5000";
  TestHelper getter{impatient};
  TestHelper committer{impatient};
  TestHelper writer{impatient};
  committer.put("in vain");
  writer.put("in vain");

  broker.freeze();
  {
    // The threads are joined where the block ends, so the four calls have failed before the broker
    // restarts.
    const std::jthread waiting[] = {
        std::jthread{[&] { EXPECT_THROW_TEXT(getter.get(), std::runtime_error, HasSubstr("did not answer")); }},
        std::jthread{[&] { EXPECT_FALSE(committer.commit()); }},
        std::jthread{[&] { EXPECT_THROW(writer.put(std::string(25'000'000, 'x')), std::runtime_error); }},
        std::jthread{[&] { EXPECT_THROW(TestHelper{impatient}, cms::CMSException); }}};
  }
  getter.disconnect();

  broker.restart();
  EXPECT_THAT(drain(broker), ElementsAre("committed"));
}

TEST_F(Outage, ATransactionThatTimedOutCannotBeCommittedLater) {
  TestHelper impatient{broker.uri() + "?soTimeout=5000"};
  impatient.put("in vain");
  broker.freeze();
  EXPECT_THROW(impatient.get(), std::runtime_error);
  // The broker goes on as if nothing had happened, so the helper itself must refuse the commit.
  broker.thaw();
  EXPECT_FALSE(impatient.commit());
  EXPECT_EQ(helper.getQueueDepth(), 0);
}

}  // namespace
}  // namespace Qirvo::Testing
