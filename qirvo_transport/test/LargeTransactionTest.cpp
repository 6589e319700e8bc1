#include <chrono>
#include <string>

#include "BrokerFixture.h"
#include "Loopback.h"

namespace Qirvo::Testing {
namespace {

using namespace std::chrono_literals;

constexpr char OTHER_QUEUE[] = "receipts";
/// Some 1,250 of the broker's answers a second, each silence far below the time-out of 2 s.
constexpr Pace TRICKLE{350, 20ms};
/// Enough puts that their answers take the trickle a few time-outs, while the broker commits them in well under one.
constexpr int PUTS = 5'000;

/// A helper that gives up on a broker after 2 s, and that hears the broker's answers through a trickle.
class LargeTransaction : public BrokerFixture {
 protected:
  void putMany(TestHelper& putter, const std::string& queue, int count = PUTS) {
    putter.openQueue(queue);
    const std::string body(1024, 'x');
    for (int i = 0; i < count; ++i) putter.put(body);
  }

  const SlowRelay trickle{broker.port(), TRICKLE};
  TestHelper impatient{"tcp://127.0.0.1:" + std::to_string(trickle.port()) + "?soTimeout=2000"};
};

TEST_F(LargeTransaction, CommitsHoweverLongTheAnswersToItsPutsTakeInAll) {
  for (int transaction = 0; transaction < 2; ++transaction) {
    putMany(impatient, QUEUE);
    EXPECT_TRUE(impatient.commit()) << "transaction " << transaction;
  }
  EXPECT_EQ(helper.getQueueDepth(), 2 * PUTS);
}

// The broker answers in order, so each of these waits behind the answers to the puts before it.
TEST_F(LargeTransaction, LetsOtherCallsWaitBehindTheAnswersToItsPuts) {
  helper.openQueue(OTHER_QUEUE);
  helper.put("waiting", false);

  putMany(impatient, QUEUE);
  EXPECT_NO_THROW(impatient.openQueue(OTHER_QUEUE));
  putMany(impatient, OTHER_QUEUE);
  EXPECT_TRUE(impatient.awaitMessage(OTHER_QUEUE, 10s));
  EXPECT_TRUE(impatient.commit());

  EXPECT_EQ(helper.getQueueDepth(QUEUE), PUTS);
  EXPECT_EQ(helper.getQueueDepth(OTHER_QUEUE), PUTS + 1);
}

TEST_F(LargeTransaction, FailsItsCommitWhenTheBrokerStopsAnsweringItsPuts) {
  TestHelper direct{broker.uri() + "?soTimeout=2000"};
  putMany(direct, QUEUE);
  broker.freeze();
  // A put that finds no more room to be sent to the frozen broker fails its transaction as well.
  try {
    putMany(direct, QUEUE, 100);
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(direct.commit());
  broker.thaw();
  EXPECT_EQ(helper.getQueueDepth(), 0);
}

}  // namespace
}  // namespace Qirvo::Testing
