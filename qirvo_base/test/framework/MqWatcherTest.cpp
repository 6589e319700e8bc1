/*
 * Runs MqWatcher against a private broker and checks what it announces in the pool, while a second
 * connection, the client, puts, gets and rolls back messages. The watcher works on its own thread,
 * so the tests follow it by counting the lines that it traces at each pass, each wait and each
 * failure. Those counts run on from test to test, and are therefore compared with a count taken
 * just before. Other tests cover stopping, a lost broker and settings with which the watcher
 * cannot work.
 */
#include "MQ/MqWatcher.h"

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Base64.h"
#include "JmsPeer.h"
#include "Loopback.h"
#include "PrivateBroker.h"
#include "WatcherTesting.h"
#include "WorkerThread.h"

namespace Qirvo::Testing {
namespace {

using namespace testing;

constexpr char QUEUE[] = "PAYMENTS";
// These texts have to agree to the letter with what the watcher traces; if its wording changes,
// the tests that wait for them time out.
constexpr char PASS[] = "watcher checking queue [PAYMENTS]";
constexpr char SCAN_FAILED[] = " encountered when scanning : ";
constexpr char WAIT_FOR_MESSAGE[] = "Waiting for a message on queue [PAYMENTS]";

class MqWatcherTest : public Test {
 protected:
  MqWatcherTest() {
    watcher.setHelperType(TransportHelper::AMQ);
    connect();
  }

  void connect() {
    client->connect("", broker.uri(), true);
    client->openQueue(QUEUE);
  }

  /// Returns the message's id.
  std::string put(std::string body, bool syncpoint = false) {
    // The body is taken by value because putOne wants bytes that it could change. With syncpoint
    // set, the message stays unseen by others until the client commits.
    client->putOne(reinterpret_cast<unsigned char*>(body.data()), body.size(), syncpoint);
    return client->getLastMessageId();
  }

  /// More than the watcher takes in at one look at the queue. Returns their ids.
  std::vector<std::string> putBacklog(std::size_t count = 10500) {
    // Put in one transaction, so that the watcher finds the whole backlog at once and not a queue
    // that is still growing.
    std::vector<std::string> ids;
    while (ids.size() < count) ids.push_back(put("payment", true));
    EXPECT_TRUE(client->commit());
    return ids;
  }

  std::string get(const std::string& id) {
    ManagedBuffer body;
    client->setMessageId(id);
    EXPECT_TRUE(eventually([&] { return client->getOne(&body, true, false) == TransportHelper::MESSAGE_FOUND; }));
    return body.str();
  }

  /// Returns as soon as the watcher begins to wait for a message after the call; false if it does not within seconds.
  static bool awaitNextWait() {
    // Looks every millisecond, because a caller times its next message from the start of this wait
    // and would miss the end of the wait if it learned of the start late.
    const std::size_t waits = timesTraced(WAIT_FOR_MESSAGE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{10};
    while (timesTraced(WAIT_FOR_MESSAGE) == waits) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    return true;
  }

  /// Returns when a whole pass has been made since the call.
  static void awaitPass() { ASSERT_TRUE(eventuallyTraced(PASS, timesTraced(PASS) + 2)); }

  void emptyPool() {
    while (pool.getSize() > 0) pool.getPoolItem();
  }

  // The watcher is declared last and so destroyed first, while the broker that it reads from and
  // the pool that it fills still exist.
  PrivateBroker broker;
  const std::unique_ptr<TransportHelper> client{TransportHelper::CreateHelper(TransportHelper::AMQ)};
  NotificationPool pool;
  MqWatcher watcher{&pool, QUEUE, "", broker.uri()};
};

TEST_F(MqWatcherTest, AnnouncesWaitingLaterAndRolledBackMessages) {
  const std::string waiting = put("first");
  watcher.setWatchOptions(MqWatcher::NOTIFY_UNIQUE);
  watcher.setEnableRaisingEvents(true);

  const Notification notification = next(pool);
  EXPECT_EQ(notification.getObjectId(), waiting);
  EXPECT_EQ(notification.getObjectGroupId(), "");
  EXPECT_EQ(notification.getObjectSize(), 5U);
  EXPECT_EQ(get(waiting), "first");
  // A pass that was under way during the get may still queue the message. The first wait lets it
  // finish, the pool is emptied, and only what a later pass adds would then count against the
  // watcher.
  awaitPass();
  emptyPool();
  awaitPass();
  EXPECT_EQ(pool.getSize(), 0U);

  // The get above was left uncommitted, so this puts the message back on the queue. It has to be
  // announced again in spite of NOTIFY_UNIQUE, having been gone in between.
  ASSERT_TRUE(client->rollback());
  EXPECT_EQ(next(pool).getObjectId(), waiting);
  const std::string later = put("second");
  EXPECT_TRUE(eventually([&] { return next(pool).getObjectId() == later; }));
}

TEST_F(MqWatcherTest, AnnouncesAMessageOfAnotherKind) {
  const TemporaryFolder files;
  std::string id = outputOf(jmsPeer("send", broker.uri(), QUEUE, "map\t" + files.write("body", "table") + "\n"));
  // Drops the line break at the end of the peer's output.
  id.pop_back();
  watcher.setEnableRaisingEvents(true);

  const Notification notification = next(pool);
  EXPECT_EQ(Base64::decode(notification.getObjectId()), id);
  EXPECT_GT(notification.getObjectSize(), 0U);
}

TEST_F(MqWatcherTest, RepeatsAWaitingNotificationUnlessToldToBeUnique) {
  put("payment");
  watcher.setWatchOptions(MqWatcher::NOTIFY_UNIQUE);
  watcher.setEnableRaisingEvents(true);
  // Several passes see the same message, yet one notification is expected; without NOTIFY_UNIQUE,
  // below, the same message is queued again.
  ASSERT_TRUE(eventuallyTraced(PASS, timesTraced(PASS) + 4));
  EXPECT_EQ(pool.getSize(), 1U);

  watcher.setWatchOptions(MqWatcher::NOTIFY_MESSAGES);
  EXPECT_TRUE(eventually([&] { return pool.getSize() > 1; }));
}

TEST_F(MqWatcherTest, AnnouncesAGroupByItsLastMessage) {
  // More items than the watcher takes in at one look at the queue.
  constexpr long ITEMS = 10500;
  put("alone");
  ManagedBuffer item;
  for (long sequence = 1; sequence <= ITEMS; ++sequence) {
    // Only the last item is three bytes long, so the size of 3 expected below shows that the last
    // message is described, and not the first or the sum of them all. The message put alone
    // belongs to no group and must not appear.
    item.copyFrom(sequence == ITEMS ? "xxx" : "x");
    client->putGroupMessage(&item, "batch-7", sequence, sequence == ITEMS);
  }
  ASSERT_TRUE(client->commit());
  watcher.setWatchOptions(MqWatcher::NOTIFY_GROUPS | MqWatcher::NOTIFY_UNIQUE);
  watcher.setEnableRaisingEvents(true);
  awaitPass();

  ASSERT_EQ(pool.getSize(), 1U);
  const Notification notification = next(pool);
  EXPECT_EQ(Base64::decode(notification.getObjectGroupId()), "batch-7");
  EXPECT_EQ(notification.getObjectSize(), 3U);
}

TEST_F(MqWatcherTest, PausesBetweenPassesAlsoOverAnEmptyQueue) {
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty" : "one message waiting");
    if (!empty) put("payment");
    const std::size_t passes = timesTraced(PASS);
    const auto start = std::chrono::steady_clock::now();
    watcher.setEnableRaisingEvents(true);
    // Four passes have three pauses between them, so 300 ms in all asks for about 100 ms each.
    ASSERT_TRUE(eventuallyTraced(PASS, passes + 4));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds{300});
    watcher.setEnableRaisingEvents(false);
  }
}

TEST_F(MqWatcherTest, AnnouncesEveryMessageInQueueOrderWhileThoseAheadStay) {
  const std::vector<std::string> ids = putBacklog();
  watcher.setEnableRaisingEvents(true);
  std::vector<std::string> announced;
  while (announced.size() < ids.size()) announced.push_back(next(pool).getObjectId());
  // Nothing is taken from the queue, so the watcher has to get beyond the messages that it has
  // already seen, without repeating or leaving out one.
  EXPECT_EQ(announced, ids);
}

TEST_F(MqWatcherTest, KnowsTheDepthFromItsLooksAtTheQueueAndCountsOnlyBeyondThem) {
  const auto announce = [&](std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) next(pool);
    // A pool with ten items is full, which holds the watcher still, so the counter can be read
    // without its changing meanwhile.
    return eventually([&] { return pool.getSize() == 10; });
  };
  const std::size_t backlog = putBacklog().size();
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(announce(0));
  EXPECT_EQ(counterOf(watcher), backlog) << "counted, since the first look did not see the end";

  ManagedBuffer body;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(client->getOne(&body), TransportHelper::MESSAGE_FOUND);
  ASSERT_TRUE(client->commit());
  ASSERT_TRUE(announce(10000));
  EXPECT_EQ(counterOf(watcher), backlog - 300) << "seen by the second look, which saw the end";
}

TEST_F(MqWatcherTest, WaitsOnAnEmptyQueueWithoutCountingADelivery) {
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_MESSAGE, timesTraced(WAIT_FOR_MESSAGE) + 1));
  // Put once the watcher is waiting, so that the message reaches it through its wait. The get
  // below must still succeed with the abandon limit set.
  const std::string id = put("payment");
  EXPECT_EQ(next(pool).getObjectId(), id);
  client->setAutoAbandon(2);
  EXPECT_EQ(get(id), "payment");
}

// The broker can hand a message to the watcher's waiting consumer just as the wait ends, where no other consumer would
// get it; so messages come at moments spread around the ends of its waits.
TEST_F(MqWatcherTest, LeavesEveryMessageThatComesAsItsWaitEndsToAConsumer) {
  const ShortPauses pauses;
  constexpr int COUNT = 200;
  std::atomic<int> got = 0;
  watcher.setEnableRaisingEvents(true);
  WorkerThread getting;
  getting.start([&] {
    try {
      // A connection of its own, as it is used on this thread while the test puts through the
      // other.
      const std::unique_ptr<TransportHelper> consumer{TransportHelper::CreateHelper(TransportHelper::AMQ)};
      consumer->connect("", broker.uri(), true);
      consumer->openQueue(QUEUE);
      for (ManagedBuffer body; !ThisThread::StopRequested();) {
        // Nobody reads the notifications here; left alone, they would fill the pool, and the
        // watcher would stop coming to its waits.
        emptyPool();
        if (consumer->getOne(&body) == TransportHelper::MESSAGE_FOUND && consumer->commit()) ++got;
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  });

  // The watcher's wait lasts 20 ms while the pauses are short, and a message comes within a few of its end.
  std::mt19937 random{std::random_device{}()};
  // From 3 ms before the end of a 20 ms wait to 1 ms after it, so that messages fall on both sides
  // of the moment.
  std::uniform_int_distribution<int> delayInMicroseconds{17000, 21000};
  // If no wait begins in time, the loop ends early and the count below falls short, which fails
  // the test.
  for (int i = 0; i < COUNT && awaitNextWait(); ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds{delayInMicroseconds(random)});
    put(std::to_string(i));
  }
  EXPECT_TRUE(eventually([&] { return got == COUNT; }, std::chrono::seconds{10})) << got << " of " << COUNT << " got";
}

TEST_F(MqWatcherTest, LeavesAFullPoolWhenItIsStoppedOrThePoolShutsDown) {
  constexpr char TERMINATED[] = "MQ watcher terminated.";
  const std::size_t waits = timesTraced(WAIT_FOR_POOL);
  const std::size_t terminations = timesTraced(TERMINATED);
  for (int i = 0; i < 12; ++i) put("payment");
  watcher.setEnableRaisingEvents(true);
  // One line is traced for each notification about to be queued: ten fit in, and the eleventh
  // finds the pool full. The second run adds eleven more, hence the 22 below.
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, waits + 11));
  expectPromptStop(watcher);
  EXPECT_EQ(pool.getSize(), 10U);

  emptyPool();
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, waits + 22));
  // The watcher is not told to stop this time; it has to end by itself when the pool shuts down,
  // or waitForExit would not return.
  pool.shutdownPool();
  watcher.waitForExit();
  EXPECT_EQ(timesTraced(TERMINATED), terminations + 2);
}

TEST_F(MqWatcherTest, CarriesOnAfterABrokerRestart) {
  const ShortPauses pauses;
  watcher.setEnableRaisingEvents(true);
  awaitPass();
  constexpr char FAILED_PASS[] = "Last attempt to scan received an error.";
  const std::size_t failures = timesTraced(FAILED_PASS);
  broker.kill();
  // The second failure shows that the watcher goes on trying after the first.
  ASSERT_TRUE(eventuallyTraced(FAILED_PASS, failures + 2));

  broker.restart();
  // The client lost its connection with the broker too, and needs a new one before it can put.
  connect();
  const std::string id = put("payment");
  EXPECT_EQ(next(pool).getObjectId(), id);
}

TEST_F(MqWatcherTest, FollowsAChangeOfQueue) {
  const std::string id = put("payment");
  watcher.setQueue("OTHER");
  watcher.setEnableRaisingEvents(true);
  constexpr char OTHER_PASS[] = "watcher checking queue [OTHER]";
  ASSERT_TRUE(eventuallyTraced(OTHER_PASS, timesTraced(OTHER_PASS) + 2));
  EXPECT_EQ(pool.getSize(), 0U);

  // Set while the watcher is running, which has to turn to the other queue without a restart.
  watcher.setQueue(QUEUE);
  EXPECT_EQ(next(pool).getObjectId(), id);
}

TEST_F(MqWatcherTest, NeverConnectsInClearWhenItHasAKeyRepository) {
  put("payment");
  // The broker's address would work in clear, so if the watcher ignored the missing key file, the
  // message would be announced and the pool would not stay empty.
  watcher.setSSLKeyRepository("absent.pem");
  const std::size_t failures = timesTraced(SCAN_FAILED);
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(SCAN_FAILED, failures + 1));
  EXPECT_EQ(pool.getSize(), 0U);
}

// ShortPauses is left out, so that the stop has to cut a full pause short.
TEST(MqWatcher, StopsOutOfThePauseAfterAFailure) {
  NotificationPool pool;
  MqWatcher watcher{&pool, QUEUE, "", "tcp://127.0.0.1:" + std::to_string(reservePort())};
  watcher.setHelperType(TransportHelper::AMQ);
  const std::size_t failures = timesTraced(SCAN_FAILED);
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(SCAN_FAILED, failures + 1));
  expectPromptStop(watcher);
}

TEST(MqWatcher, EndsWithAnEventWhenItLacksAPoolOrATransport) {
  const PublishedEvents events;
  NotificationPool pool;
  // The first watcher has no pool, the second has one but no helper type. Both have to end by
  // themselves, and as each is waited for, their events come in this order.
  for (NotificationPool* given : {static_cast<NotificationPool*>(nullptr), &pool}) {
    MqWatcher watcher{given};
    watcher.setEnableRaisingEvents(true);
    watcher.waitForExit();
  }
  EXPECT_THAT(events.all(),
              ElementsAre(Property(&AppException::getException, HasSubstr("Message pool not created.")),
                          Property(&AppException::getException, HasSubstr("Message queue provider not set [None]"))));
}

}  // namespace
}  // namespace Qirvo::Testing
