#pragma once

#include "BatchManager/Storages/BatchMQStorage.h"

namespace Qirvo {

/// Held while the rest of a group is read after one of its items went to the dead-letter queue: each further item
/// goes there too. Afterwards the storage is ready for a healthy group.
class PoisonedGroup {
 public:
  explicit PoisonedGroup(BatchMQStorage& storage)
      : m_Storage(storage), m_AutoAbandon(storage.getHelper().getAutoAbandon()) {
    m_Storage.setAutoAbandon(1);
  }
  PoisonedGroup(const PoisonedGroup&) = delete;
  PoisonedGroup& operator=(const PoisonedGroup&) = delete;

  ~PoisonedGroup() {
    m_Storage.setAutoAbandon(m_AutoAbandon);
    m_Storage.setCleaningUp(false);
  }

 private:
  BatchMQStorage& m_Storage;
  int m_AutoAbandon;
};

}  // namespace Qirvo
