#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "ActiveMq/Cms/Message.h"
#include "ActiveMq/OpenWire/Incoming.h"

/// The frames that a client sends: OpenWire version 12, loosely encoded, without a marshal cache.
/// A text that cannot be encoded throws cms::MessageFormatException.
namespace Qirvo::OpenWire {

inline constexpr std::int32_t VERSION = 12;

/// Stand for the broker sequence number of the last message that a consumer handed out.
inline constexpr std::int64_t NONE_DELIVERED = -1;
inline constexpr std::int64_t DELIVERY_UNKNOWN = -2;

/// A whole frame that still lacks its command id.
class Command {
 public:
  explicit Command(std::string frame) : m_Frame(std::move(frame)) {}

  /// The bytes to send.
  std::string stamped(std::int32_t id, bool responseRequired) &&;

 private:
  std::string m_Frame;
};

/// Every session has one producer, which the session's id names too.
struct SessionId {
  std::string connection;
  std::int64_t value;
};

/// A consumer or a browser of one queue. With a prefetch of 0 it is sent only what it pulls.
struct Subscription {
  std::int64_t id = 0;
  cms::Destination queue;
  std::string selector;
  bool browser = false;
  std::int32_t prefetch = 0;
};

enum class TransactionStep : std::uint8_t { Begin = 0, Commit = 2, Rollback = 4 };

/// Where a transaction's number is asked for, this stands for work outside any.
inline constexpr std::int64_t NO_TRANSACTION = 0;

/// The first frame of a connection. It turns off the broker's watch for inactivity, so no keep-alives are due.
std::string greeting();

Command connectionInfo(const std::string& connection, const std::string& user, const std::string& password);
Command removeConnection(const std::string& connection);
Command shutdownInfo();

Command sessionInfo(const SessionId& session);
Command removeSession(const SessionId& session);
Command producerInfo(const SessionId& session);
Command removeProducer(const SessionId& session);
Command transactionInfo(const SessionId& session, std::int64_t transaction, TransactionStep step);

Command consumerInfo(const SessionId& session, const Subscription& subscription);
/// The broker raises the delivery count of what the consumer still holds, up to the message with that sequence number.
Command removeConsumer(const SessionId& session, std::int64_t consumer, std::int64_t lastDelivered);
/// A timeout of 0 waits for ever, and one of -1 not at all.
Command messagePull(const SessionId& session, const Subscription& subscription, std::chrono::milliseconds timeout);
Command messageAck(const SessionId& session, const Subscription& subscription, std::int64_t transaction,
                   const Delivery& delivery);

/// A persistent message that never expires. Its id is the one that messageIdText gives for the sequence number.
Command sendMessage(const SessionId& session, std::int64_t sequence, std::int64_t transaction,
                    const cms::Destination& queue, const cms::Message& message);
std::string messageIdText(const SessionId& session, std::int64_t sequence);

}  // namespace Qirvo::OpenWire
