#include "MQ/MqWatcher.h"

#include <memory>
#include <set>

#include "Base64.h"
#include "JmsPeer.h"
#include "Loopback.h"
#include "PrivateBroker.h"
#include "WatcherTesting.h"

namespace Qirvo::Testing {
namespace {

using namespace testing;

constexpr char QUEUE[] = "PAYMENTS";
constexpr char PASS[] = "watcher checking queue [PAYMENTS]";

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
  std::string put(std::string body) {
    client->putOne(reinterpret_cast<unsigned char*>(body.data()), body.size(), false);
    return client->getLastMessageId();
  }

  std::string get(const std::string& id) {
    ManagedBuffer body;
    client->setMessageId(id);
    EXPECT_TRUE(eventually([&] { return client->getOne(&body, true, false) == TransportHelper::MESSAGE_FOUND; }));
    return body.str();
  }

  /// Returns when a whole pass has been made since the call.
  static void awaitPass() { ASSERT_TRUE(eventuallyTraced(PASS, timesTraced(PASS) + 2)); }

  void emptyPool() {
    while (pool.getSize() > 0) pool.getPoolItem();
  }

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
  awaitPass();
  emptyPool();
  awaitPass();
  EXPECT_EQ(pool.getSize(), 0U);

  ASSERT_TRUE(client->rollback());
  EXPECT_EQ(next(pool).getObjectId(), waiting);
  const std::string later = put("second");
  EXPECT_TRUE(eventually([&] { return next(pool).getObjectId() == later; }));
}

TEST_F(MqWatcherTest, AnnouncesAMessageOfAnotherKind) {
  const TemporaryFolder files;
  std::string id = outputOf(jmsPeer("send", broker.uri(), QUEUE, "map\t" + files.write("body", "table") + "\n"));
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
  ASSERT_TRUE(eventuallyTraced(PASS, 4));
  EXPECT_EQ(pool.getSize(), 1U);

  watcher.setWatchOptions(MqWatcher::NOTIFY_MESSAGES);
  EXPECT_TRUE(eventually([&] { return pool.getSize() > 1; }));
}

TEST_F(MqWatcherTest, AnnouncesAGroupByItsLastMessage) {
  put("alone");
  ManagedBuffer item;
  for (const long sequence : {1, 2, 3}) {
    item.copyFrom(std::string(sequence, 'x'));
    client->putGroupMessage(&item, "batch-7", sequence, sequence == 3);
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

TEST_F(MqWatcherTest, PausesBetweenPasses) {
  const auto start = std::chrono::steady_clock::now();
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(PASS, 6));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds{500});
}

TEST_F(MqWatcherTest, CountsTheQueueAtTheStartOfAPassAndNotForEachMessage) {
  for (int i = 0; i < 200; ++i) put("payment");
  const auto poolIsFull = [&] { return pool.getSize() == 10; };
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventually(poolIsFull));
  EXPECT_EQ(counterOf(watcher), 200);

  std::set<long> depths;
  for (int i = 0; i < 40; ++i) {
    put("one more");
    next(pool);
    ASSERT_TRUE(eventually(poolIsFull));
    depths.insert(counterOf(watcher));
  }
  EXPECT_LT(depths.size(), 20U);

  client->clearMessages();
  EXPECT_TRUE(eventually([&] {
    emptyPool();
    return counterOf(watcher) == 0;
  }));
}

TEST_F(MqWatcherTest, LeavesAFullPoolWhenItIsStoppedOrThePoolShutsDown) {
  for (int i = 0; i < 12; ++i) put("payment");
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, 11));
  expectPromptStop(watcher);
  EXPECT_EQ(pool.getSize(), 10U);

  emptyPool();
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, 22));
  pool.shutdownPool();
  watcher.waitForExit();
  EXPECT_EQ(timesTraced("MQ watcher terminated."), 2U);
}

TEST_F(MqWatcherTest, CarriesOnAfterABrokerRestart) {
  const ShortPauses pauses;
  watcher.setEnableRaisingEvents(true);
  awaitPass();
  broker.kill();
  ASSERT_TRUE(eventuallyTraced("Last attempt to scan received an error.", 2));

  broker.restart();
  connect();
  const std::string id = put("payment");
  EXPECT_EQ(next(pool).getObjectId(), id);
}

TEST_F(MqWatcherTest, FollowsAChangeOfQueue) {
  const std::string id = put("payment");
  watcher.setQueue("OTHER");
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced("watcher checking queue [OTHER]", 2));
  EXPECT_EQ(pool.getSize(), 0U);

  watcher.setQueue(QUEUE);
  EXPECT_EQ(next(pool).getObjectId(), id);
}

TEST_F(MqWatcherTest, NeverConnectsInClearWhenItHasAKeyRepository) {
  put("payment");
  watcher.setSSLKeyRepository("absent.pem");
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(" encountered when scanning : "));
  EXPECT_EQ(pool.getSize(), 0U);
}

TEST(MqWatcher, StopsOutOfThePauseAfterAFailure) {
  NotificationPool pool;
  MqWatcher watcher{&pool, QUEUE, "", "tcp://127.0.0.1:" + std::to_string(reservePort())};
  watcher.setHelperType(TransportHelper::AMQ);
  watcher.setEnableRaisingEvents(true);
  ASSERT_TRUE(eventuallyTraced(" encountered when scanning : "));
  expectPromptStop(watcher);
}

TEST(MqWatcher, EndsWithAnEventWhenItLacksAPoolOrATransport) {
  const PublishedEvents events;
  NotificationPool pool;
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
