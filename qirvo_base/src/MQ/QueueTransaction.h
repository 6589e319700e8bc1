#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "BatchManager/BatchManager.h"
#include "BatchManager/Storages/BatchMQStorage.h"
#include "TransportHelper.h"

namespace Qirvo {

struct QueueAddress {
  std::string queue;
  std::string backupQueue;
  std::string queueManager;
  std::string uri;
};

/// What a queue filter has put and got since it last committed or rolled back. Single messages go through one lasting
/// connection. The groups on one broker go through another, which ends with the transaction.
class QueueTransaction {
 public:
  using Batch = BatchManager<BatchMQStorage>;

  /// Throws std::logic_error for a type that has no implementation.
  explicit QueueTransaction(TransportHelper::TRANSPORT_HELPER_TYPE type);

  /// The helper for single messages, connected and with that queue open.
  TransportHelper& openQueue(const QueueAddress& address);

  /// The batch of that group, if it is the current one and has not reached its end.
  Batch* findGroup(const std::string& id, int mode);
  /// Makes it the current group. What was done with earlier ones stays in the transaction.
  Batch& openGroup(const QueueAddress& address, const std::string& id, int mode);
  /// Does nothing unless the current group is being read.
  void readRestOfGroup();

  /// Throws std::runtime_error when some of the work may not have been committed. Groups end either way.
  void commit();
  /// Rolls back also when reading the rest of the current group fails, and then passes that failure on.
  void rollback();

 private:
  struct Group {
    Batch* batch;
    std::string id;
    int mode;
  };

  Batch& batchFor(const std::string& uri);
  void dropGroups();

  TransportHelper::TRANSPORT_HELPER_TYPE m_HelperType;
  std::unique_ptr<TransportHelper> m_TransportHelper;
  bool m_HelperTookPart = false;
  std::map<std::string, Batch> m_BatchesByUri;
  std::optional<Group> m_Current;
};

}  // namespace Qirvo
