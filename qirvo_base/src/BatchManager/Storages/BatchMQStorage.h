#pragma once

#include <memory>
#include <string>
#include <utility>

#include "BaseExport.h"
#include "BatchManager/Storages/BatchStorageBase.h"
#include "TransportHelper.h"

namespace Qirvo {

/// Keeps a batch as one message group on a queue, written and read under the transaction of its own queue helper.
/// Everything but the plain setters needs initialize first, and throws std::runtime_error without it.
/// Copies share the helper; the last of them disconnects, which drops what was not committed.
class QIRVO_BASE_API BatchMQStorage : public BatchStorageBase {
 public:
  BatchMQStorage() = default;
  BatchMQStorage(const BatchMQStorage&) = default;
  BatchMQStorage& operator=(const BatchMQStorage&) = default;
  ~BatchMQStorage() override;

  /// Creates the helper. Throws std::runtime_error the second time.
  void initialize(TransportHelper::TRANSPORT_HELPER_TYPE type);
  /// Knows the ids and the reply data of the item that was put or got last.
  TransportHelper& getHelper() const;

  void setQueue(std::string queue) { m_Queue = std::move(queue); }
  void setBackupQueue(std::string queue) { m_BackupQueue = std::move(queue); }
  void setQueueManager(std::string name) { m_QueueManager = std::move(name); }
  void setTransportURI(std::string uri) { m_TransportURI = std::move(uri); }
  void setReplyQueue(std::string queue) { m_ReplyQueue = std::move(queue); }
  /// Names joined by "+". With any, items go through putSAAmessage.
  void setReplyOptions(std::string options) { m_ReplyOptions = std::move(options); }
  /// An item that is delivered this often goes to the dead-letter queue.
  void setAutoAbandon(int count) { getHelper().setAutoAbandon(count); }

  /// Set by a read whose item went to the dead-letter queue, and cleared only by the caller.
  bool getCleaningUp() const { return m_CleaningUp; }
  void setCleaningUp(bool cleaningUp) { m_CleaningUp = cleaningUp; }

  /// Connects and opens the queue, whatever the mode. The name is the group that dequeue reads.
  void open(const std::string& name, int mode) override;
  /// Closes the queue. The connection and its transaction stay.
  void close(const std::string& name) override;

  /// Puts a text or binary item into the group named by its own batch id, and writes the message's id into it.
  void enqueue(BatchResolution& resolution) override;
  /// The group's next message as a text item. Throws std::runtime_error when it is not on the queue.
  BatchItem dequeue() override;

  /// Throws std::runtime_error when the work may not have been committed.
  void commit() override;
  void rollback() override { getHelper().rollback(); }

 private:
  struct Connection;

  void put(ManagedBuffer& payload, const BatchItem& item);

  std::shared_ptr<Connection> m_Connection;
  std::string m_BatchName;
  std::string m_Queue;
  std::string m_BackupQueue;
  std::string m_QueueManager;
  std::string m_TransportURI;
  std::string m_ReplyQueue;
  std::string m_ReplyOptions;
  bool m_CleaningUp = false;
};

}  // namespace Qirvo
