/*
 * Holds the connections behind a filter: one helper for single messages, and one batch connection
 * per URI for groups. Each records whether it has put, got or both, and this decides its turn in
 * commitInOrder. At most one group is current, and items go through it until it is finished or
 * another is opened. Both commit and rollback end by dropping the group connections, while the
 * helper stays for the next transaction.
 */
#include "MQ/QueueTransaction.h"

#include <stdexcept>
#include <utility>

#include "ScopeExit.h"
#include "Trace.h"

namespace Qirvo {
namespace {

/// A message goes to the dead-letter queue on its third delivery.
constexpr int AUTO_ABANDON = 3;

}  // namespace

QueueTransaction::QueueTransaction(TransportHelper::TRANSPORT_HELPER_TYPE type)
    : m_HelperType(type), m_TransportHelper(TransportHelper::CreateHelper(type)) {
  m_TransportHelper->setAutoAbandon(AUTO_ABANDON);
}

TransportHelper& QueueTransaction::openQueue(const QueueAddress& address, Direction direction) {
  m_TransportHelper->connect(address.queueManager, address.uri, false);
  // Recorded once the connection stands, so a failed connect adds no work to commit or roll back.
  m_HelperWork.add(direction);
  m_TransportHelper->setBackupQueue(address.backupQueue);
  m_TransportHelper->openQueue(address.queue);
  return *m_TransportHelper;
}

QueueTransaction::Batch* QueueTransaction::findGroup(const std::string& id, int mode) {
  // A group with no more messages is not found, so the caller opens it afresh even under the same
  // id and mode.
  const bool found = m_Current && m_Current->id == id && m_Current->mode == mode && m_Current->batch->moreMessages();
  return found ? m_Current->batch : nullptr;
}

QueueTransaction::Batch& QueueTransaction::openGroup(const QueueAddress& address, const std::string& id, int mode) {
  // The current group is forgotten before it is closed, so a close that throws is not repeated by
  // a later call.
  if (const auto previous = std::exchange(m_Current, std::nullopt)) previous->batch->close(previous->id);

  GroupConnection& connection = connectionFor(address.uri);
  connection.work.add(mode == BatchStorageBase::MODE_WRITE ? PUT : GET);
  Batch& batch = connection.batch;
  BatchMQStorage& storage = batch.storage();
  storage.setQueue(address.queue);
  storage.setBackupQueue(address.backupQueue);
  storage.setQueueManager(address.queueManager);
  storage.setTransportURI(address.uri);
  storage.setCleaningUp(false);
  batch.open(id, mode);
  // Set only after open has succeeded; findGroup never returns a group that failed to open.
  m_Current = Group{&batch, id, mode};
  return batch;
}

QueueTransaction::GroupConnection& QueueTransaction::connectionFor(const std::string& uri) {
  const auto [entry, isNew] = m_GroupConnections.try_emplace(uri);
  BatchMQStorage& storage = entry->second.batch.storage();
  if (isNew) {
    storage.initialize(m_HelperType);
    storage.setAutoAbandon(AUTO_ABANDON);
  }
  return entry->second;
}

void QueueTransaction::readRestOfGroup() {
  QIRVO_DEBUG("Cleaning up batch...");
  if (!m_Current || m_Current->mode != BatchStorageBase::MODE_READ) return;
  // Each item overwrites the one before, so the payloads are dropped.
  for (BatchItem item; m_Current->batch->moreMessages();) *m_Current->batch >> item;
}

void QueueTransaction::commit() {
  bool committed = false;
  const ScopeExit end{[&] {
    // The groups' connections roll back as they close.
    if (!committed && std::exchange(m_HelperWork, {}).any()) m_TransportHelper->rollback();
    dropGroups();
  }};
  commitInOrder();
  // From here on a failure to close the batch no longer rolls back the helper, whose work is
  // already committed.
  committed = true;
  if (m_Current) {
    QIRVO_DEBUG("Closing MQ batch");
    m_Current->batch->close(m_Current->id);
    QIRVO_DEBUG("Deleting batch manager...");
  }
}

void QueueTransaction::commitInOrder() {
  // Puts go first. If a message was got on one connection and put on another and the second commit
  // fails, it exists in both places rather than in neither.
  for (const Work::Rank rank : {Work::PUT_ONLY, Work::PUT_AND_GOT, Work::GOT_ONLY}) {
    if (m_HelperWork.any() && m_HelperWork.rank() == rank) {
      if (!m_TransportHelper->commit()) throw std::runtime_error("The queue transaction could not be committed");
      // Cleared at once, so that a later failure in this loop does not make commit roll back a
      // helper that has already committed.
      m_HelperWork = {};
    }
    for (auto& [uri, connection] : m_GroupConnections) {
      if (connection.work.rank() == rank) connection.batch.commit();
    }
  }
}

void QueueTransaction::rollback() {
  // Runs on leaving, after the rest of the group has been read, and also when the helper's
  // rollback or that reading throws.
  const ScopeExit end{[this] {
    for (auto& [uri, connection] : m_GroupConnections) connection.batch.rollback();
    dropGroups();
  }};
  m_HelperWork = {};
  m_TransportHelper->rollback();
  // So that all items of the group count the same number of deliveries.
  if (m_Current) readRestOfGroup();
}

void QueueTransaction::dropGroups() {
  // The current group points into a group connection, so it is reset before the connections are
  // destroyed.
  m_Current.reset();
  m_GroupConnections.clear();
}

}  // namespace Qirvo
