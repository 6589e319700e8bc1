#include "BatchManager/Storages/BatchMQStorage.h"

#include <stdexcept>

#include "Trace.h"

namespace Qirvo {

struct BatchMQStorage::Connection {
  explicit Connection(TransportHelper::TRANSPORT_HELPER_TYPE type) : helper(TransportHelper::CreateHelper(type)) {}

  ~Connection() {
    try {
      helper->disconnect();
    } catch (...) {
      QIRVO_TRACE("An error occured while disconnecting from MQ");
    }
  }

  std::unique_ptr<TransportHelper> helper;
  bool everConnected = false;
};

BatchMQStorage::~BatchMQStorage() { QIRVO_DEBUG("Destructor"); }

void BatchMQStorage::initialize(TransportHelper::TRANSPORT_HELPER_TYPE type) {
  if (m_Connection) throw std::runtime_error("MQ storage already initialized");
  m_Connection = std::make_shared<Connection>(type);
}

TransportHelper& BatchMQStorage::getHelper() const {
  if (!m_Connection) throw std::runtime_error("MQ storage not initialized");
  return *m_Connection->helper;
}

void BatchMQStorage::open(const std::string& name, int /*mode*/) {
  TransportHelper& helper = getHelper();
  m_BatchName = name;
  helper.connect(m_QueueManager, m_TransportURI, false);
  m_Connection->everConnected = true;
  helper.openQueue(m_Queue);
  helper.setBackupQueue(m_BackupQueue);
}

void BatchMQStorage::close(const std::string& /*name*/) { getHelper().closeQueue(); }

void BatchMQStorage::enqueue(BatchResolution& resolution) {
  const TransportHelper& helper = getHelper();
  const BatchItem& item = resolution.getItem();
  QIRVO_DEBUG("Enqueue");
  QIRVO_DEBUG("Storage : BatchId [" << item.getBatchId() << "], current sequence [" << item.getSequence() << "]");
  if (item.getPayloadType() == BatchItem::XML) throw std::runtime_error("Could not enque batch item");

  std::string bytes = item.getPayload();
  ManagedBuffer payload{reinterpret_cast<unsigned char*>(bytes.data()), ManagedBuffer::REFERENCE, bytes.size()};
  put(payload, item);
  resolution.setItemMessageId(helper.getLastMessageId());
}

void BatchMQStorage::put(ManagedBuffer& payload, const BatchItem& item) {
  if (m_ReplyOptions.empty()) {
    getHelper().putGroupMessage(&payload, item.getBatchId(), item.getSequence(), item.isLast());
  } else {
    getHelper().putSAAmessage(TransportReplyOptions{m_ReplyOptions}, m_ReplyQueue, &payload, item.getBatchId(),
                              item.getSequence(), item.isLast());
  }
}

BatchItem BatchMQStorage::dequeue() {
  TransportHelper& helper = getHelper();
  QIRVO_DEBUG("Dequeue");
  ManagedBuffer payload;
  const long result = helper.getGroupMessage(&payload, m_BatchName, m_CleaningUp);
  if (result == TransportHelper::NO_MESSAGE) {
    QIRVO_DEBUG("No message matching the current ids found.");
    throw std::runtime_error("Attempt to read a message from queue failed [no matching messages]");
  }
  if (result == TransportHelper::DEAD_LETTERED) {
    QIRVO_DEBUG("Message in batch exceed backoutcount, sequence for dequeued mesage is ["
                << helper.getLastGroupSequence() << "]");
    m_CleaningUp = true;
  }

  BatchItem item{helper.getLastGroupSequence(), Collaboration::EmptyGuid(), helper.getLastMessageId(),
                 helper.isLastInGroup()};
  item.setPayload(&payload);
  return item;
}

void BatchMQStorage::commit() {
  // A helper that never had a connection also answers false.
  if (!getHelper().commit() && m_Connection->everConnected) {
    throw std::runtime_error("Commit of batch [" + m_BatchName + "] on queue [" + m_Queue + "] failed");
  }
}

}  // namespace Qirvo
