/*
 * Checks batches on a message queue against an ActiveMQ broker that each fixture starts for
 * itself. A batch is a message group: a helper numbers and sends its items, and nothing counts as
 * sent or taken until the manager commits; a rollback undoes both. The last test needs no broker,
 * since it covers what is refused before a connection exists.
 */
#include "BatchManager/BatchManager.h"
#include "BatchManager/Storages/BatchMQStorage.h"
#include "Batches.h"
#include "Expectations.h"
#include "PrivateBroker.h"

namespace Qirvo::Testing {
namespace {

using testing::ElementsAre;
using namespace std::string_literals;

constexpr char NO_MESSAGE[] = "Attempt to read a message from queue failed [no matching messages]";

/// Gives the items the sequences 1, 2, ... in the group, and returns their message ids.
std::vector<std::string> put(BatchManager<BatchMQStorage>& manager, const std::string& group,
                             std::vector<BatchItem> items) {
  std::vector<std::string> ids;
  manager.open(group, WRITE);
  // Iterates by reference, because the last item is recognised by its address.
  for (int sequence = 0; BatchItem & item : items) {
    item.setBatchId(group);
    item.setSequence(++sequence);
    item.setLast(&item == &items.back());
    manager << item;
    // The id is taken from the manager's resolution, which holds the item as it was sent.
    ids.push_back(manager.getResolution().getItem().getMessageId());
  }
  // Closing does not commit. The caller still has to call commit or rollback.
  manager.close(group);
  return ids;
}

class MQStorageTest : public testing::Test {
 protected:
  MQStorageTest() {
    storage.initialize(TransportHelper::AMQ);
    storage.setTransportURI(broker.uri());
    storage.setQueue("BATCHES");
  }

  long depthOf(const std::string& queue) { return storage.getHelper().getQueueDepth(queue); }

  // Declared first and so destroyed last: the broker outlives the manager that is connected to it.
  PrivateBroker broker;
  BatchManager<BatchMQStorage> manager{BatchManagerBase::MQ};
  BatchMQStorage& storage = manager.storage();
};

TEST_F(MQStorageTest, MovesAGroupOnlyWhenItIsCommitted) {
  put(manager, "dropped", {textItem("never seen")});
  manager.rollback();
  put(manager, "other", {textItem("stays")});
  // The apostrophe checks that a group name is quoted properly when messages are selected by it.
  // The payloads cover multi-byte text, bytes that include zero, and an empty text.
  const auto ids = put(manager, "it's ours", {textItem("plăți"), binaryItem("\0\x1F\xFF\xC3"s), textItem("")});
  manager.commit();

  manager.open("dropped", READ);
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, NO_MESSAGE);

  storage.setBackupQueue("BACKUP");
  manager.open("it's ours", READ);
  storage.dequeue();
  // Puts the first item back, so the read that follows starts again at sequence 1 without a new
  // open.
  manager.rollback();
  const auto items = readAll(storage);
  manager.commit();

  EXPECT_THAT(each(items, &BatchItem::getPayload), ElementsAre("plăți", "\0\x1F\xFF\xC3"s, ""));
  EXPECT_THAT(each(items, &BatchItem::getSequence), ElementsAre(1, 2, 3));
  EXPECT_EQ(each(items, &BatchItem::getMessageId), ids);
  EXPECT_FALSE(storage.getCleaningUp());
  EXPECT_EQ(depthOf("BATCHES"), 1);
  // Three and not four: the item that was read twice is backed up once. The one message left on
  // BATCHES belongs to the group "other".
  EXPECT_EQ(depthOf("BACKUP"), 3);
}

TEST_F(MQStorageTest, DeliversAPoisonedItemOnceMoreAsItGoesToTheDeadLetterQueue) {
  put(manager, "group", {textItem("poison"), textItem("sound")});
  manager.commit();
  storage.setAutoAbandon(3);
  manager.open("group", READ);
  // Deliveries 1 and 2 are rolled back. The third reaches the limit of 3, so it still hands over
  // the item but turns on the cleaning up.
  for (int delivery = 1; delivery < 3; ++delivery) {
    storage.dequeue();
    EXPECT_FALSE(storage.getCleaningUp());
    manager.rollback();
  }

  EXPECT_THAT(each(readAll(storage), &BatchItem::getPayload), ElementsAre("poison", "sound"));
  EXPECT_TRUE(storage.getCleaningUp());
  manager.commit();
  EXPECT_EQ(depthOf("BATCHES"), 0);
  // Only "poison" goes there. "sound" was never read in the loop, so it is consumed normally on
  // its first delivery.
  EXPECT_EQ(depthOf("ActiveMQ.DLQ"), 1);
}

TEST_F(MQStorageTest, ReportsACommitThatFailed) {
  put(manager, "group", {textItem("lost with the broker")});
  // The items are sent but not committed, so the loss shows up only in the commit, whose error
  // must still name the closed group.
  broker.kill();
  EXPECT_THROW_TEXT(manager.commit(), std::runtime_error, "Commit of batch [group] on queue [BATCHES] failed");
}

TEST(BatchMQStorage, RefusesWhatItCannotDoBeforeItConnects) {
  BatchMQStorage storage;
  EXPECT_THROW_TEXT(storage.open("group", READ), std::runtime_error, "MQ storage not initialized");
  EXPECT_THROW_TEXT(storage.commit(), std::runtime_error, "MQ storage not initialized");

  storage.initialize(TransportHelper::AMQ);
  EXPECT_THROW_TEXT(storage.initialize(TransportHelper::AMQ), std::runtime_error, "MQ storage already initialized");
  // Nothing has been sent yet, so there is nothing to commit and no connection is needed.
  EXPECT_NO_THROW(storage.commit());

  BatchItem document;
  // Makes an XML item that has no document, and so nothing to send.
  document.setXmlPayload(nullptr);
  EXPECT_THROW_TEXT(enqueue(storage, document), std::runtime_error, "Could not enque batch item");
  storage.setReplyOptions("RO_PAN");
  EXPECT_THROW_TEXT(enqueue(storage, textItem("item")), std::runtime_error, "SAA not supported for this helper type.");
}

}  // namespace
}  // namespace Qirvo::Testing
