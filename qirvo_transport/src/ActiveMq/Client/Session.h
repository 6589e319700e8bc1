#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "ActiveMq/Client/Connection.h"

namespace Qirvo::Client {

/// Sends messages and keeps the subscriptions of its consumers and browsers. What a transacted session sends and
/// acknowledges takes effect at its commit; in any other, at once. The connection must outlive it.
class Session {
 public:
  enum Mode { AUTO_ACKNOWLEDGE, TRANSACTED };
  /// When a transacted session learns that the broker refused a message: waiting for each costs a round trip.
  enum Confirmation { AT_COMMIT, AT_ONCE };

  Session(Connection& connection, Mode mode);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Gives the message a new id and timestamp.
  void send(const cms::Destination& queue, cms::Message& message, Confirmation confirmation);

  /// Either ends the transaction, also when it throws. A commit that throws for want of an answer may have happened.
  /// When the broker refused a put of the transaction, the commit rolls it back and throws. When it refused an
  /// acknowledgement, and says so only with the commit's answer, the commit throws too, and the rest may be stored.
  void commit() { finish(OpenWire::TransactionStep::Commit); }
  void rollback() { finish(OpenWire::TransactionStep::Rollback); }
  bool hasUncommittedWork() const { return m_Transaction.hasWork; }

  /// Gives the subscription a new id and starts it. The end of a transaction may end it: see isSubscribed.
  void subscribe(OpenWire::Subscription& subscription);
  bool isSubscribed(const OpenWire::Subscription& subscription) const { return m_Connection.hasInbox(subscription.id); }
  /// Does nothing to a subscription that has ended.
  void unsubscribe(const OpenWire::Subscription& subscription);

  /// Hands out a message, if one comes within the timeout. Unless it is acknowledged it stays reserved for the
  /// subscription, and returns to its queue with a higher delivery count when that, or the transaction, ends.
  std::optional<OpenWire::Delivery> receive(const OpenWire::Subscription& subscription,
                                            std::chrono::milliseconds timeout);
  void acknowledge(const OpenWire::Subscription& subscription, const OpenWire::Delivery& delivery);
  /// A browser's next message; nothing at the end of the queue.
  std::optional<OpenWire::Delivery> browse(const OpenWire::Subscription& subscription);
  /// Waits for a message on the queue without taking it or counting a delivery: the message stays reserved for the
  /// subscription until unsubscribe gives it back as it was. Gives nothing once the patience has run out, or as soon as
  /// isWanted, asked now and then, says false. Whatever it gave, unsubscribe next: the broker may have reserved a
  /// message for the subscription as the patience ran out.
  std::optional<OpenWire::Delivery> glimpse(const OpenWire::Subscription& subscription,
                                            std::chrono::milliseconds patience, const std::function<bool()>& isWanted);

  void closeProducer();
  /// Rolls back what is not committed.
  void close();

 private:
  struct Transaction {
    std::int64_t number = OpenWire::NO_TRANSACTION;
    bool hasWork = false;  ///< a message was sent or acknowledged; a refused send begins a transaction too
    /// The connection's refusals when the transaction began: any later ones are of its own posted work.
    std::uint64_t refusalsBefore = 0;
  };

  /// The broker sequence numbers of what a consumer has handed out; in a transacted session, during this transaction.
  struct Handed {
    std::int64_t last = OpenWire::NONE_DELIVERED;
    std::vector<std::int64_t> unacknowledged;
    bool unsubscribed = false;

    std::int64_t lastUnacknowledged() const {
      return unacknowledged.empty() ? OpenWire::NONE_DELIVERED : unacknowledged.back();
    }
  };

  /// Begins one if need be; NO_TRANSACTION unless the session is transacted.
  std::int64_t transaction();
  void finish(OpenWire::TransactionStep step);
  void releaseConsumers(bool committed) noexcept;
  OpenWire::Command removal(std::int64_t consumer, std::int64_t lastReturned);

  Connection& m_Connection;
  Mode m_Mode;
  OpenWire::SessionId m_Id;
  std::int64_t m_LastSequence = 0;
  Transaction m_Transaction;
  std::map<std::int64_t, Handed> m_Handed;
};

}  // namespace Qirvo::Client
