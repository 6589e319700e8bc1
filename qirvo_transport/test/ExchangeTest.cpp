/*
 * Exercises a transport helper against a running broker and checks what a caller can rely on: when
 * puts and gets take effect, how ids and groups select messages, and what a failed call leaves
 * behind. The fixture supplies the helper and the broker, and most tests put messages, get or peek
 * at them, then use drain to see what is really left in a queue. Values set on the helper, such as
 * ids or a format, hold for a single operation, so the order of calls within a test matters. An
 * empty get can undo pending work, which makes the result of each commit part of what is tested.
 */
#include <array>
#include <atomic>
#include <ctime>
#include <random>
#include <thread>

#include "BrokerFixture.h"
#include "WorkerThread.h"

namespace Qirvo::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

class Exchange : public BrokerFixture {};

TEST_F(Exchange, PutsAndGetsTakeEffectAtTheCommit) {
  helper.put("rolled back");
  EXPECT_TRUE(helper.rollback());
  helper.put("one");
  helper.put("two");
  // Both puts are still pending, so another reader of the queue sees nothing until the commit.
  EXPECT_THAT(drain(broker), IsEmpty());
  EXPECT_TRUE(helper.commit());

  EXPECT_EQ(helper.get(), "one");
  EXPECT_EQ(helper.get(), "two");
  EXPECT_TRUE(helper.rollback());
  EXPECT_EQ(helper.get(), "one");
  // The get of "one" is still uncommitted here. Closing the queue must not drop it from the
  // transaction, or the drain below would find "one" as well.
  helper.closeQueue();
  EXPECT_TRUE(helper.commit());
  EXPECT_THAT(drain(broker), ElementsAre("two"));
}

// The argument false keeps a put or get out of the transaction. Both puts and the get of "one" are
// final at once, and the rollback has nothing to bring back.
TEST_F(Exchange, WorkWithoutSyncpointIsNotRolledBack) {
  helper.put("one", false);
  helper.put("two", false);
  EXPECT_EQ(helper.get(false), "one");
  EXPECT_TRUE(helper.rollback());
  helper.disconnect();
  EXPECT_THAT(drain(broker), ElementsAre("two"));
}

TEST_F(Exchange, TextThatIsNotUtf8ArrivesUnchanged) {
  // Each body breaks UTF-8 in a different way: a lone Latin-1 byte, an overlong form, a byte that
  // UTF-8 never uses, and one half of a surrogate pair encoded by itself. The last body mixes two
  // of them.
  const std::vector<std::string> bodies{"Latin-1 caf\xE9", "\xC0\x80 and \xFF", "half a pair \xED\xA0\xBD",
                                        "\xC0\x80 and half a pair \xED\xA0\xBD"};
  putCommitted(bodies);
  EXPECT_EQ(drain(broker), bodies);
}

TEST_F(Exchange, PassedIdsSelectOneGet) {
  // Put into a selector as it stands, the quote would end the string literal and the rest would
  // match other messages. The id must find exactly the message that carries it.
  const std::string hostile = Base64::encode("x' OR JMSType <> '\xF0\x9F\x92\xB6");
  helper.put("first");
  const std::string id = helper.put("by id");
  helper.setCorrelationId(hostile);
  helper.put("by correlation");
  helper.putItem("g", 1, true);
  ASSERT_TRUE(helper.commit());

  // Two ids set together must both match. "by id" was put before the correlation id was set and
  // "by correlation" has another message id, so nothing fits until one of them is cleared.
  helper.setMessageId(id);
  helper.setCorrelationId(hostile);
  EXPECT_EQ(helper.get(), "none");
  EXPECT_EQ(helper.get(), "none") << "the ids stay set until a message is found";
  helper.setMessageId("");
  EXPECT_EQ(helper.get(), "by correlation");
  EXPECT_EQ(helper.getLastCorrelId(), hostile);
  helper.setGroupId(Base64::encode("g"));
  EXPECT_EQ(helper.get(), "g1");
  helper.setMessageId(id);
  // A refused value leaves the id set just before in force, which is why the next get still finds
  // "by id".
  EXPECT_THROW(helper.setMessageId("not Base64!"), std::invalid_argument);
  EXPECT_EQ(helper.get(), "by id");
  EXPECT_EQ(helper.getLastMessageId(), id);
  // The successful get used up its id, so this one selects nothing and takes the oldest message
  // left.
  EXPECT_EQ(helper.get(), "first");
}

// No message has such an id, and there is nothing for the broker to do: the transaction goes on.
TEST_F(Exchange, AGetByAnIdThatNoSelectorCanHoldFindsNothing) {
  helper.put("kept");
  // The 33,000 quotes become 66,000 characters once each is doubled for a selector literal, which
  // is more than a two-byte length can express. The 70,000 plain characters exceed it without any
  // doubling, and the last id is not UTF-8.
  for (const std::string& id : {std::string(33'000, '\''), std::string(70'000, 'x'), std::string("\xFF")}) {
    helper.setMessageId(Base64::encode(id));
    EXPECT_EQ(helper.get(), "none");
    // The message id is still set from the get before, so this get looks for both ids together.
    helper.setCorrelationId(Base64::encode(id));
    EXPECT_EQ(helper.get(), "none");
  }
  // Unlike a plain get that comes back empty, these gets must not drop the pending put, so this
  // commit succeeds.
  ASSERT_TRUE(helper.commit());
  // Gets that found nothing leave both ids set. They have to be cleared before a plain get can see
  // "kept".
  helper.setMessageId("");
  helper.setCorrelationId("");
  EXPECT_EQ(helper.get(), "kept");
}

TEST_F(Exchange, PassedValuesApplyToOnePut) {
  // The explicit length of 6 keeps the NUL and the two letters after it in the string; without it
  // the body would end at "ask".
  std::string body{"ask\0ed", 6};
  auto* bytes = reinterpret_cast<unsigned char*>(body.data());
  TransportReplyOptions options{"RO_COD"};
  helper.setApplicationName("ledger");
  helper.setMessageFormat(TransportHelper::TMT_NONE);
  // The exception must leave the format chosen on the line before untouched: the request below
  // still arrives with TMT_NONE.
  EXPECT_THROW_TEXT(helper.setMessageFormat("XML"), std::logic_error, "Unknown message format");
  helper.putOneRequest(bytes, body.size(), "answers", "tcp://elsewhere:1", options);
  // The application name and the format were used up by the request, so this put goes out with the
  // defaults again.
  helper.put("plain");
  // The feedback value needs more than 32 bits, which shows that it is not cut down on its way.
  helper.putOneReply(bytes, body.size(), 1L << 40, TransportHelper::MQMT_REPORT);
  ASSERT_TRUE(helper.commit());

  TestHelper reader{broker.uri()};
  EXPECT_EQ(reader.get(), body);
  EXPECT_EQ(reader.getLastMessageType(), TransportHelper::MQMT_REQUEST);
  EXPECT_EQ(reader.getLastMessageFormat(), TransportHelper::TMT_NONE);
  EXPECT_EQ(reader.getApplicationName(), "ledger");
  EXPECT_EQ(reader.getLastReplyBrokerURI(), "tcp://elsewhere:1");
  // The RO_COD passed with the request is not what a reader is told.
  EXPECT_EQ(reader.getLastReplyOptions().ToString(), "NONE");
  EXPECT_LT(std::abs(reader.getMessagePutTime() - std::time(nullptr)), 300);

  EXPECT_EQ(reader.get(), "plain");
  EXPECT_EQ(reader.getLastMessageType(), TransportHelper::MQMT_DATAGRAM);
  EXPECT_EQ(reader.getLastMessageFormat(), TransportHelper::TMT_STRING);
  EXPECT_EQ(reader.getApplicationName(), "");
  EXPECT_EQ(reader.getLastReplyQueue(), "answers") << "a message without a reply-to leaves the last one in place";

  EXPECT_EQ(reader.get(), "ask") << "a text reply ends at its first NUL";
  EXPECT_EQ(reader.getLastMessageType(), TransportHelper::MQMT_REPORT);
  EXPECT_EQ(reader.getLastFeedback(), 1L << 40);
}

// One message serves all the cases: every get that is only a trial is rolled back, so that the
// next kind of buffer finds the message again.
TEST_F(Exchange, WritesToEachKindOfBufferInItsWay) {
  putCommitted({"0123456789"});
  std::array<unsigned char, 20> bytes{};
  EXPECT_THROW_TEXT(helper.getOne(bytes.data(), 5, true), std::runtime_error,
                    "Buffer size not big enough for message data.");
  // The length is known even though the get failed, so a caller can roll back and try again with a
  // buffer that is large enough.
  EXPECT_EQ(helper.getLastMessageLength(), 10);
  helper.rollback();

  ManagedBuffer copy{nullptr, ManagedBuffer::COPY, 20};
  EXPECT_THROW_TEXT(helper.getOne(&copy), std::runtime_error, "Can't write to buffer");
  helper.rollback();

  ManagedBuffer reference{bytes.data(), ManagedBuffer::REFERENCE, bytes.size()};
  EXPECT_EQ(helper.getOne(&reference), 0);
  // The size of a buffer that refers to foreign memory stays its capacity of 20. How much of it is
  // message, here 10 bytes, has to be asked of the helper.
  EXPECT_EQ(reference.size(), 20);
  EXPECT_EQ(reference.str(helper.getLastMessageLength()), "0123456789");
  helper.rollback();

  // Without a buffer the message is taken and its body is dropped. The second call finds nothing,
  // yet it does not give the first message back: the commit succeeds and the queue is empty.
  EXPECT_EQ(helper.doGetOne(nullptr, true, true), 0);
  EXPECT_EQ(helper.doGetOne(nullptr, true, true), -1);
  EXPECT_TRUE(helper.commit());
  EXPECT_THAT(drain(broker), IsEmpty());
}

TEST_F(Exchange, PeekWalksTheQueueAndThenStartsAfresh) {
  const std::string first = helper.put("one");
  helper.putItem("group", 7, true);
  ASSERT_TRUE(helper.commit());

  TestHelper watcher;
  watcher.connect("", broker.uri(), false);
  ASSERT_EQ(watcher.peek(QUEUE, true), 0);
  EXPECT_EQ(watcher.getLastMessageId(), first);
  EXPECT_EQ(watcher.getLastMessageLength(), 3);
  EXPECT_EQ(watcher.getLastGroupId(), "");
  EXPECT_FALSE(watcher.isLastInGroup());
  // Still 2 after a peek, since looking at a message does not take it.
  EXPECT_EQ(watcher.getQueueDepth(QUEUE), 2);
  ASSERT_EQ(watcher.peek(QUEUE, false), 0);
  EXPECT_EQ(watcher.getLastGroupId(), Base64::encode("group"));
  EXPECT_EQ(watcher.getLastGroupSequence(), 7);
  EXPECT_TRUE(watcher.isLastInGroup());
  EXPECT_EQ(watcher.peek(QUEUE, false), -1);

  // Passing true starts a new walk at the head of the queue, also after an earlier walk has
  // reached the end.
  ASSERT_EQ(watcher.peek(QUEUE, true), 0);
  EXPECT_EQ(watcher.getLastMessageId(), first);
  EXPECT_EQ(watcher.peek("another", true), -1);
}

TEST_F(Exchange, PeekGetsPastTheMessagesThatStayAndKnowsTheDepthOnceItSawTheEnd) {
  // More than one look at the queue takes in, so that the next look passes over what the walk handed out.
  constexpr std::size_t COUNT = 12000;
  // So many messages are taken while the walk is under way, to tell what the walk shows from what
  // the queue still holds.
  constexpr std::size_t TAKEN = 300;
  std::vector<std::string> ids;
  while (ids.size() < COUNT) ids.push_back(helper.put(std::to_string(ids.size())));
  ASSERT_TRUE(helper.commit());

  TestHelper watcher{broker.uri()};
  std::vector<std::string> walked;
  // The second argument is true only for the first call, which starts the walk; the later calls
  // continue it.
  while (watcher.peek(QUEUE, walked.empty()) == TransportHelper::MESSAGE_FOUND) {
    walked.push_back(watcher.getLastMessageId());
    // Each body is its own position as text, so its length is predictable: the message at position
    // 11999 has 5 characters.
    ASSERT_EQ(watcher.getLastMessageLength(), std::to_string(walked.size() - 1).size());
    if (walked.size() == 1) {
      EXPECT_EQ(watcher.getPeekedDepth(), -1) << "the first look did not see the end";
      for (std::size_t i = 0; i < TAKEN; ++i) ASSERT_EQ(helper.get(), std::to_string(i));
      ASSERT_TRUE(helper.commit());
    }
  }
  // The walk still shows the 300 messages taken meanwhile, because its first look had already
  // covered them. The depth below counts 12000 - 300 = 11700, and a new walk begins at ids[300].
  EXPECT_EQ(walked, ids);
  EXPECT_EQ(watcher.getPeekedDepth(), COUNT - TAKEN);
  ASSERT_EQ(watcher.peek(QUEUE, true), TransportHelper::MESSAGE_FOUND);
  EXPECT_EQ(watcher.getLastMessageId(), ids[TAKEN]);
}

TEST_F(Exchange, AwaitingAMessageTakesNothingAndCountsNoDelivery) {
  using namespace std::chrono_literals;
  const ShortPauses realPauses{1};
  TestHelper lookout{broker.uri()};
  EXPECT_FALSE(lookout.awaitMessage(QUEUE, 200ms));
  bool came = false;
  WorkerThread waiting;
  // The wait begins on an empty queue, so it has to be ended by the message committed below or by
  // its time limit.
  waiting.start([&] { came = lookout.awaitMessage(QUEUE, 60s); });
  helper.put("one");
  ASSERT_TRUE(helper.commit());
  waiting.join();
  EXPECT_TRUE(came);
  for (int wake = 0; wake < 3; ++wake) EXPECT_TRUE(lookout.awaitMessage(QUEUE, 60s)) << "it is still there";

  // With a limit of 2 the second delivery of a message would already be treated as abandoned. If
  // any of the waits above counted as a delivery, this get would not return the plain "one".
  helper.setAutoAbandon(2);
  EXPECT_EQ(helper.get(), "one") << "the lookout's glimpses counted as deliveries";
  ASSERT_TRUE(helper.commit());
  waiting.start([&] { came = lookout.awaitMessage(QUEUE, 60s); });
  // The queue is empty again, so only the stop request can end the 60 s wait within the 10 s
  // allowed. The flag was true before and must have been overwritten with false.
  waiting.requestStop();
  EXPECT_TRUE(eventually([&] { return !waiting.isRunning(); }, 10s));
  EXPECT_FALSE(came);
}

// The broker can hand a message to a waiting consumer just as its wait ends, where no other consumer would get it.
TEST_F(Exchange, AWaitLeavesEveryMessageToWhoeverGetsIt) {
  using namespace std::chrono_literals;
  constexpr int COUNT = 4000;
  // A wait this short, with random gaps of 0 to 2 ms between puts, makes many messages arrive just
  // as a wait runs out.
  constexpr auto PATIENCE = 1ms;
  // Written by the consumer thread and read by the test, hence atomic. It is declared before that
  // thread's object and so is destroyed after it.
  std::atomic<int> got = 0;
  WorkerThread watching;
  watching.start([&] {
    try {
      TestHelper watcher{broker.uri()};
      while (!ThisThread::StopRequested()) {
        // The empty body is intended: the walk has to reach the end of the queue before the peeked
        // depth is known.
        for (bool first = true; watcher.peek(QUEUE, first) == TransportHelper::MESSAGE_FOUND; first = false) {
        }
        if (watcher.getPeekedDepth() == 0) {
          watcher.awaitMessage(QUEUE, PATIENCE);
        } else {
          ThisThread::Pause(10ms);
        }
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << "watching: " << error.what();
    }
  });
  WorkerThread getting;
  getting.start([&] {
    try {
      TestHelper consumer{broker.uri()};
      while (!ThisThread::StopRequested()) {
        // A message counts only after its commit, so one that is given back and got again is not
        // counted twice.
        if (consumer.get() != "none" && consumer.commit()) ++got;
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << "getting: " << error.what();
    }
  });

  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> gapInMicroseconds{0, 2000};
  for (int i = 0; i < COUNT; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds{gapInMicroseconds(random)});
    // Put outside the transaction, so that each message becomes available at once instead of in a
    // batch.
    helper.put(std::to_string(i), false);
  }
  // A single message stranded with the watcher would keep the count below 4000 until the time is
  // up.
  EXPECT_TRUE(eventually([&] { return got == COUNT; }, 10s)) << got << " of " << COUNT << " got";
}

TEST_F(Exchange, CountsAndClearsAQueue) {
  putCommitted(std::vector<std::string>(450, "payment"));
  EXPECT_EQ(helper.getQueueDepth(), 450);
  helper.clearMessages();
  EXPECT_EQ(helper.getQueueDepth(), 0);
}

// The copy shares the fate of the get. A peek makes none, a rolled back get takes its copy back,
// and a get without syncpoint copies at once. That leaves one copy of "one" in spite of its two
// gets.
TEST_F(Exchange, CopiesWhatIsGotToTheBackupQueue) {
  putCommitted({"one", "two", "three"});
  helper.setBackupQueue("backup");
  EXPECT_EQ(helper.peek(QUEUE, true), 0);
  EXPECT_EQ(helper.get(), "one");
  helper.rollback();
  EXPECT_EQ(helper.get(), "one");
  EXPECT_TRUE(helper.commit());
  EXPECT_EQ(helper.get(false), "two");
  helper.setBackupQueue("");
  EXPECT_EQ(helper.get(false), "three");
  EXPECT_THAT(drain(broker, "backup"), ElementsAre("one", "two"));
}

TEST_F(Exchange, ReadsAGroupOfAThousandInOrderAgainAfterARollback) {
  constexpr int SIZE = 1000;
  for (int i = 1; i <= SIZE; ++i) helper.putItem("o'g", i, i == SIZE);
  ASSERT_TRUE(helper.commit());

  // The first round rolls back and the second commits. The second must start again at item 1, so a
  // rollback also has to reset the helper's place in the group. The quote in the group name must
  // survive selection as well.
  for (const bool keep : {false, true}) {
    for (int i = 1; i <= SIZE; ++i) {
      ASSERT_EQ(helper.getItem("o'g"), "o'g" + std::to_string(i));
      ASSERT_EQ(helper.isLastInGroup(), i == SIZE);
    }
    EXPECT_TRUE(keep ? helper.commit() : helper.rollback());
  }
  EXPECT_EQ(helper.getQueueDepth(), 0);
}

TEST_F(Exchange, SkipsNoItemOfAGroup) {
  helper.putItem("g", 3, true);
  helper.putItem("g", 1, false);
  ASSERT_TRUE(helper.commit());
  EXPECT_EQ(helper.getItem("g"), "g1");
  // Item 3 is in the queue, but 2 is missing. The helper returns nothing rather than skip ahead,
  // and the commit below still succeeds.
  EXPECT_EQ(helper.getItem("g"), "none");
  helper.putItem("g", 2, false);
  ASSERT_TRUE(helper.commit());

  EXPECT_EQ(helper.getItem("g"), "g2");
  helper.rollback();
  EXPECT_EQ(helper.getItem("g"), "g2");
  // The get of g2 is uncommitted, so disconnecting returns it to the queue. The helper must then
  // ask for item 2 again, neither for 1 nor for 3.
  helper.disconnect();
  helper.connect("", "", false);
  EXPECT_EQ(helper.getItem("g"), "g2");
  EXPECT_EQ(helper.getItem("g"), "g3");

  helper.putItem("g", 1, true);
  ASSERT_TRUE(helper.commit());
  EXPECT_EQ(helper.getItem("g"), "g1") << "after its last item a group starts again";
}

TEST_F(Exchange, ACommitAfterTheHelperDroppedPutsFailsAsAWhole) {
  // Three ways in which pending puts are lost without a rollback by the caller: a get that finds
  // nothing, a reconnect, and a new connect.
  const std::function<void()> droppers[] = {[&] { EXPECT_EQ(helper.get(), "none"); }, [&] { helper.reconnect(); },
                                            [&] { helper.connect("", broker.uri(), true); }};
  for (const auto& drop : droppers) {
    helper.put("first half");
    drop();
    helper.put("second half");
    // Committing now would deliver "second half" alone. The commit fails and discards it too; the
    // next commit starts from a clean state and succeeds.
    EXPECT_FALSE(helper.commit());
    EXPECT_TRUE(helper.commit());
    EXPECT_THAT(drain(broker), IsEmpty());
  }

  helper.put("given up");
  EXPECT_EQ(helper.get(), "none");
  // An explicit rollback settles the loss, so the transaction after it commits normally.
  helper.rollback();
  putCommitted({"next"});
  EXPECT_THAT(drain(broker), ElementsAre("next"));
}

TEST_F(Exchange, ACommitFailsWhenAnEmptyGetGaveEarlierGetsBack) {
  putCommitted({"payment"});
  for (const bool syncpoint : {true, false}) {
    EXPECT_EQ(helper.get(), "payment");
    // Finding nothing returns "payment" to the queue, with or without syncpoint. The commit must
    // report that the earlier get did not hold, and the next round finds the message again.
    EXPECT_EQ(helper.get(syncpoint), "none");
    EXPECT_FALSE(helper.commit());
  }

  EXPECT_EQ(helper.get(), "payment");
  EXPECT_TRUE(helper.commit());
  EXPECT_EQ(helper.get(), "none");
  EXPECT_TRUE(helper.commit()) << "there was nothing to give back";
}

TEST_F(Exchange, APutThatFailsForGoodLeavesNothingForTheNextOperation) {
  putCommitted({"waiting"});
  helper.put("earlier");
  helper.setMessageFormat(TransportHelper::TMT_NONE);
  // The correlation id is what makes the put fail: its decoded bytes are not valid UTF-8.
  helper.setCorrelationId(Base64::encode("\xFF is not UTF-8"));
  unsigned char body[] = "x";
  EXPECT_THROW_TEXT(helper.putOneReply(body, 1, 0, TransportHelper::MQMT_REPLY), std::runtime_error,
                    "Put message to [payments] failed.");
  EXPECT_THAT(traceText(), HasSubstr("Error sending message. Message is invalid. "));

  EXPECT_EQ(helper.getLastMessageType(), TransportHelper::MQMT_DATAGRAM);
  EXPECT_EQ(helper.getLastMessageFormat(), TransportHelper::TMT_STRING);
  // Had the correlation id survived the failed put, this get would select by it and find nothing.
  // The put made earlier in the same transaction survives too, as the drain below shows.
  EXPECT_EQ(helper.get(), "waiting");
  EXPECT_TRUE(helper.commit());
  EXPECT_THAT(drain(broker), ElementsAre("earlier"));
}

TEST_F(Exchange, RefusesNamesThatAreNotOneQueue) {
  helper.put("kept");
  TransportReplyOptions options;
  unsigned char body[] = "x";
  EXPECT_THROW(helper.putOneRequest(body, 1, "", "", options), cms::InvalidDestinationException);
  // A comma joins several destinations, a lone star or > as a path element is a wildcard, and a
  // question mark starts options. The other names are blank, have empty elements, are not UTF-8 or
  // are too long.
  for (const std::string& name : std::vector<std::string>{"a,b", "pay.*", "*.in", ">", " ", ".", "?x", "a?%zz", "\xFF",
                                                          std::string(70'000, 'q')}) {
    SCOPED_TRACE(name.substr(0, 10));
    EXPECT_THROW(helper.openQueue(name), cms::InvalidDestinationException);
    EXPECT_THROW(helper.peek(name, true), cms::InvalidDestinationException);
    // After a refused name the put must fail rather than go to the queue that was open before.
    EXPECT_THROW_TEXT(helper.put("lost"), std::runtime_error, StartsWith("Put message to ["));
  }
  EXPECT_THAT(traceText(), HasSubstr("Open queue [a,b] failed. Queue is not a valid destination. "));

  // A star is a wildcard only when it is a whole path element. Here it is part of a longer name,
  // so this is an ordinary queue.
  helper.openQueue("plăți *1");
  helper.put("odd name");
  EXPECT_TRUE(helper.commit());
  EXPECT_THAT(drain(broker), ElementsAre("kept"));
  EXPECT_THAT(drain(broker, "plăți *1"), ElementsAre("odd name"));
}

}  // namespace
}  // namespace Qirvo::Testing
