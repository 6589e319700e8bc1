#pragma once

#include <cstddef>
#include <cstdint>

namespace Qirvo::OpenWire {

inline constexpr std::size_t INT32_SIZE = 4;
inline constexpr std::size_t INT64_SIZE = 8;

/// The byte that starts each command and each nested object. Destinations have theirs in cms::Destination::Kind.
enum class TypeCode : std::uint8_t {
  WireFormatInfo = 1,
  ConnectionInfo = 3,
  SessionInfo = 4,
  ConsumerInfo = 5,
  ProducerInfo = 6,
  TransactionInfo = 7,
  ShutdownInfo = 11,
  RemoveInfo = 12,
  ConnectionError = 16,
  MessagePull = 20,
  MessageDispatch = 21,
  MessageAck = 22,
  PlainMessage = 23,
  BytesMessage = 24,
  TextMessage = 28,
  BlobMessage = 29,
  Response = 30,
  ExceptionResponse = 31,
  MessageId = 110,
  LocalTransactionId = 111,
  XaTransactionId = 112,
  ConnectionId = 120,
  SessionId = 121,
  ConsumerId = 122,
  ProducerId = 123,
  BrokerId = 124,
};

}  // namespace Qirvo::OpenWire
