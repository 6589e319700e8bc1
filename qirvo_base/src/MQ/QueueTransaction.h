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
  enum Direction { PUT, GET };

  /// Throws std::logic_error for a type that has no implementation.
  explicit QueueTransaction(TransportHelper::TRANSPORT_HELPER_TYPE type);

  /// The helper for single messages, connected and with that queue open.
  TransportHelper& openQueue(const QueueAddress& address, Direction direction);

  /// The batch of that group, if it is the current one and has not reached its end.
  Batch* findGroup(const std::string& id, int mode);
  /// Makes it the current group. What was done with earlier ones stays in the transaction.
  Batch& openGroup(const QueueAddress& address, const std::string& id, int mode);
  /// Does nothing unless the current group is being read.
  void readRestOfGroup();

  /// Commits every connection that put before any that got, so that a message got and put again is never gone from
  /// both places, as long as no two connections both put and got: of those, one can commit before the other fails.
  /// Throws std::runtime_error when some of the work may not have been committed, and then rolls back what it has not
  /// committed yet. Groups end either way.
  void commit();
  /// Rolls back also when reading the rest of the current group fails, and then passes that failure on.
  void rollback();

 private:
  /// What one connection has done in the transaction.
  struct Work {
    bool put = false;
    bool got = false;

    void add(Direction direction) { (direction == PUT ? put : got) = true; }
    bool any() const { return put || got; }
    /// Connections that only put commit first, then those that put and got, then those that only got.
    enum Rank { PUT_ONLY, PUT_AND_GOT, GOT_ONLY };
    Rank rank() const { return !got ? PUT_ONLY : put ? PUT_AND_GOT : GOT_ONLY; }
  };

  struct GroupConnection {
    Batch batch{BatchManagerBase::MQ};
    Work work;
  };

  struct Group {
    Batch* batch;
    std::string id;
    int mode;
  };

  GroupConnection& connectionFor(const std::string& uri);
  void commitInOrder();
  void dropGroups();

  TransportHelper::TRANSPORT_HELPER_TYPE m_HelperType;
  std::unique_ptr<TransportHelper> m_TransportHelper;
  Work m_HelperWork;
  std::map<std::string, GroupConnection> m_GroupConnections;
  std::optional<Group> m_Current;
};

}  // namespace Qirvo
