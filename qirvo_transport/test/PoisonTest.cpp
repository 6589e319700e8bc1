/*
 * Follows messages that are delivered again and again, under a limit that the fixture sets to
 * three deliveries. Below the limit a message stays available; the get that reaches it moves the
 * message to the backout queue, which the string results show as the prefix "dead:" and getOne as
 * -2. Within a transaction that move takes effect at the commit and is undone by a rollback.
 * Messages too large for the buffer or unreadable run through the same count, and must not hold up
 * those behind them.
 */
#include <array>

#include "BrokerFixture.h"

namespace Qirvo::Testing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Poison : public BrokerFixture {
 protected:
  Poison() { helper.setAutoAbandon(3); }

  /// A text message whose compressed body is damaged.
  void putUnreadable(std::optional<std::string> properties = {}) {
    cms::Message message{.kind = cms::Message::UNREADABLE, .original = {28, true, "junk", std::move(properties)}};
    // Put within the transaction, so the message is not on the queue until the test commits.
    helper.putOne(message, true);
  }

  void getAndRollBack(const std::string& body, int times) {
    for (int i = 0; i < times; ++i) {
      // A failed ASSERT leaves this function alone; the calling test goes on.
      ASSERT_EQ(helper.get(), body);
      ASSERT_TRUE(helper.rollback());
    }
  }
};

TEST_F(Poison, TheThirdDeliveryGoesToTheDeadLetterQueueAtTheCommit) {
  putCommitted({"bad", "good"});
  getAndRollBack("bad", 1);
  EXPECT_EQ(helper.get(), "bad");
  // A lost connection uses up a delivery as a rollback does: "bad" has now been handed out twice,
  // and the next get is the third.
  helper.reconnect();
  helper.rollback();
  getAndRollBack("dead:bad", 1);
  EXPECT_THAT(drain(broker, DEAD_LETTERS), IsEmpty());

  EXPECT_EQ(helper.get(), "dead:bad");
  EXPECT_EQ(helper.get(), "good") << "its count did not rise with the other's";
  EXPECT_TRUE(helper.commit());
  EXPECT_THAT(drain(broker), IsEmpty());
  EXPECT_THAT(drain(broker, DEAD_LETTERS), ElementsAre("bad"));
}

TEST_F(Poison, NothingIsAbandonedWithoutACountOrInTheBackoutQueue) {
  putCommitted({"bad"});
  helper.setAutoAbandon(0);
  getAndRollBack("bad", 4);
  helper.setAutoAbandon(3);
  // With the queue as its own backout queue there is nowhere to move the message, so its fifth
  // delivery still yields "bad" despite the limit of three.
  helper.openBackoutQueue(QUEUE);
  getAndRollBack("bad", 1);

  helper.openBackoutQueue("parked");
  // Outside a transaction the move needs no commit.
  EXPECT_EQ(helper.get(false), "dead:bad");
  EXPECT_THAT(drain(broker, "parked"), ElementsAre("bad"));
}

TEST_F(Poison, AMessageTooLargeForTheBufferIsKeptUntilItIsDeadLettered) {
  for (const bool syncpoint : {true, false}) {
    SCOPED_TRACE(syncpoint);
    putCommitted({"far too large", "fits"});
    // "fits" fills the four bytes exactly, "far too large" needs 13.
    std::array<unsigned char, 4> bytes{};
    const auto get = [&] { return helper.getOne(bytes.data(), bytes.size(), syncpoint); };
    EXPECT_THROW(get(), std::runtime_error);
    EXPECT_EQ(get(), 0) << "it does not hold up the next one";
    EXPECT_TRUE(helper.commit());
    helper.closeQueue();
    EXPECT_THROW(get(), std::runtime_error);
    // The refusal above was the second delivery. This get finds no other message and returns -1;
    // the next one meets the large message for the third time and moves it.
    EXPECT_EQ(get(), -1);

    EXPECT_EQ(get(), -2);
    EXPECT_EQ(helper.getLastMessageLength(), 0);
    EXPECT_TRUE(helper.commit());
    EXPECT_THAT(drain(broker), IsEmpty());
    EXPECT_THAT(drain(broker, DEAD_LETTERS), ElementsAre("far too large"));
  }
}

TEST_F(Poison, AnUnreadableMessageIsPassedOverUntilItIsDeadLettered) {
  putUnreadable();
  const std::string unreadable = helper.getLastMessageId();
  const std::string next = helper.put("one");
  putCommitted({"two", "three"});
  ASSERT_EQ(helper.peek(QUEUE, true), 0);
  EXPECT_EQ(helper.getLastMessageId(), unreadable) << "announced, so that a get by its id can move it on";
  EXPECT_EQ(helper.getLastMessageLength(), 4);
  // Passing false goes on from where the last peek stopped, instead of starting at the head again.
  ASSERT_EQ(helper.peek(QUEUE, false), 0);
  EXPECT_EQ(helper.getLastMessageId(), next);

  ManagedBuffer buffer;
  // Both gets also pass over the unreadable message and use up a delivery of it, so the third get
  // reports it with -2 before "three" has its turn.
  for (const char* body : {"one", "two"}) {
    EXPECT_EQ(helper.getOne(&buffer), 0);
    EXPECT_EQ(buffer.str(), body);
    EXPECT_TRUE(helper.commit());
  }
  EXPECT_EQ(helper.getOne(&buffer), -2);
  EXPECT_EQ(buffer.str(), "");
  EXPECT_EQ(helper.get(), "three");
  EXPECT_TRUE(helper.commit());
  EXPECT_EQ(helper.getQueueDepth(), 0);
  EXPECT_EQ(helper.getQueueDepth(DEAD_LETTERS), 1);
}

TEST_F(Poison, AnUnreadableMessageIsNeverLostWithoutACount) {
  helper.setAutoAbandon(-1);
  putUnreadable();
  putCommitted({"one"});
  EXPECT_THAT(drain(broker), ElementsAre("one"));
  // The unreadable message is still there, as the depth of 1 shows, but a get has nothing that it
  // could return.
  EXPECT_EQ(helper.get(), "none");
  EXPECT_TRUE(helper.commit());
  EXPECT_EQ(helper.getQueueDepth(), 1);
}

TEST_F(Poison, TheItemsOfAGroupAreRecordedAsTheyAreDeadLettered) {
  helper.putItem("g", 1, false);
  helper.putItem("g", 2, true);
  const std::string lastId = helper.getLastMessageId();
  ASSERT_TRUE(helper.commit());
  for (int delivery = 1; delivery < 3; ++delivery) {
    EXPECT_EQ(helper.getItem("g"), "g1");
    EXPECT_EQ(helper.getItem("g"), "g2");
    helper.rollback();
  }
  EXPECT_FALSE(helper.backoutExceeded);

  EXPECT_EQ(helper.getItem("g"), "dead:g1");
  EXPECT_TRUE(helper.backoutExceeded);
  EXPECT_FALSE(helper.isLastInGroup());
  EXPECT_EQ(helper.getItem("g"), "dead:g2");
  EXPECT_EQ(helper.getLastMessageId(), lastId);
  EXPECT_EQ(helper.getLastGroupSequence(), 2);
  EXPECT_TRUE(helper.isLastInGroup());
  // Reuses the group in the very transaction that moves the old items away. The new item starts
  // its own count and so comes back without the prefix.
  helper.putItem("g", 1, true);
  EXPECT_TRUE(helper.commit());
  EXPECT_EQ(helper.getItem("g"), "g1");
  EXPECT_THAT(drain(broker, DEAD_LETTERS), ElementsAre("g1", "g2"));
}

TEST_F(Poison, AnUnreadableItemFailsItsGroupUntilItIsDeadLettered) {
  using namespace std::string_literals;
  // The suffix s keeps the zero bytes; without it the string would end before its first character.
  putUnreadable("\0\0\0\2\0\14QirvoGroupId\11\0\1g\0\15QirvoGroupSeq\5\0\0\0\1"s);
  ASSERT_TRUE(helper.commit());
  for (int delivery = 1; delivery < 3; ++delivery) {
    EXPECT_THROW_TEXT(helper.getItem("g"), std::runtime_error, "Unknown message type");
    // Committing after the failure does not remove the item: the next round meets it again.
    EXPECT_TRUE(helper.commit());
  }
  EXPECT_EQ(helper.getItem("g"), "dead:");
  EXPECT_TRUE(helper.commit());
  EXPECT_EQ(helper.getQueueDepth(DEAD_LETTERS), 1);
}

TEST_F(Poison, APlainGetCommitsWhenItDeadLettersTheLastOfAGroup) {
  helper.putItem("g", 1, true);
  ASSERT_TRUE(helper.commit());
  helper.setAutoAbandon(1);
  // No commit follows, so drain can find the message only if the get has committed by itself.
  EXPECT_EQ(helper.get(), "dead:g1");
  EXPECT_THAT(drain(broker, DEAD_LETTERS), ElementsAre("g1"));
}

}  // namespace
}  // namespace Qirvo::Testing
