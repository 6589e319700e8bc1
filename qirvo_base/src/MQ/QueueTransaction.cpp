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

TransportHelper& QueueTransaction::openQueue(const QueueAddress& address) {
  m_TransportHelper->connect(address.queueManager, address.uri, false);
  m_HelperTookPart = true;
  m_TransportHelper->setBackupQueue(address.backupQueue);
  m_TransportHelper->openQueue(address.queue);
  return *m_TransportHelper;
}

QueueTransaction::Batch* QueueTransaction::findGroup(const std::string& id, int mode) {
  const bool found = m_Current && m_Current->id == id && m_Current->mode == mode && m_Current->batch->moreMessages();
  return found ? m_Current->batch : nullptr;
}

QueueTransaction::Batch& QueueTransaction::openGroup(const QueueAddress& address, const std::string& id, int mode) {
  if (const auto previous = std::exchange(m_Current, std::nullopt)) previous->batch->close(previous->id);

  Batch& batch = batchFor(address.uri);
  BatchMQStorage& storage = batch.storage();
  storage.setQueue(address.queue);
  storage.setBackupQueue(address.backupQueue);
  storage.setQueueManager(address.queueManager);
  storage.setTransportURI(address.uri);
  storage.setCleaningUp(false);
  batch.open(id, mode);
  m_Current = Group{&batch, id, mode};
  return batch;
}

QueueTransaction::Batch& QueueTransaction::batchFor(const std::string& uri) {
  const auto [entry, isNew] = m_BatchesByUri.try_emplace(uri, BatchManagerBase::MQ);
  Batch& batch = entry->second;
  if (isNew) {
    batch.storage().initialize(m_HelperType);
    batch.storage().setAutoAbandon(AUTO_ABANDON);
  }
  return batch;
}

void QueueTransaction::readRestOfGroup() {
  QIRVO_DEBUG("Cleaning up batch...");
  if (!m_Current || m_Current->mode != BatchStorageBase::MODE_READ) return;
  for (BatchItem item; m_Current->batch->moreMessages();) *m_Current->batch >> item;
}

void QueueTransaction::commit() {
  const ScopeExit end{[this] { dropGroups(); }};
  if (std::exchange(m_HelperTookPart, false) && !m_TransportHelper->commit()) {
    throw std::runtime_error("The queue transaction could not be committed");
  }
  for (auto& [uri, batch] : m_BatchesByUri) batch.commit();
  if (m_Current) {
    QIRVO_DEBUG("Closing MQ batch");
    m_Current->batch->close(m_Current->id);
    QIRVO_DEBUG("Deleting batch manager...");
  }
}

void QueueTransaction::rollback() {
  const ScopeExit end{[this] {
    for (auto& [uri, batch] : m_BatchesByUri) batch.rollback();
    dropGroups();
  }};
  m_HelperTookPart = false;
  m_TransportHelper->rollback();
  // So that all items of the group count the same number of deliveries.
  if (m_Current) readRestOfGroup();
}

void QueueTransaction::dropGroups() {
  m_Current.reset();
  m_BatchesByUri.clear();
}

}  // namespace Qirvo
