/*
 * Builds the frames that a client sends, field by field in the order that the protocol fixes,
 * since nothing on the wire names a field. For a command, start() leaves blanks, the builder
 * appends its fields, and Command::stamped fills the blanks once the id is known. The helpers for
 * ids and destinations return the writer, so that a builder can go on with the chain. The greeting
 * is the exception: it carries no command id and is complete at once.
 */
#include "ActiveMq/OpenWire/Commands.h"

#include "ActiveMq/OpenWire/Body.h"
#include "ActiveMq/OpenWire/JavaText.h"
#include "ActiveMq/OpenWire/PropertyMap.h"
#include "ActiveMq/OpenWire/Writer.h"
#include "Narrow.h"

namespace Qirvo::OpenWire {
namespace {

constexpr std::int64_t PRODUCER = 1;
constexpr std::int8_t NORMAL_PRIORITY = 4;
constexpr std::uint8_t INDIVIDUAL_ACK = 4;
constexpr std::size_t USUAL_FIELDS_SIZE = 1024;

/// Leaves room for the frame's length, the command id and the response flag.
Writer start(TypeCode type) {
  Writer out;
  // The layout is 4 bytes of length, 1 of type, 4 of command id and 1 of response flag.
  // Command::stamped overwrites these 10 bytes, so the two must change together.
  out.unset(INT32_SIZE).typeCode(type).unset(INT32_SIZE + 1);
  return out;
}

Command finish(Writer& out) { return Command{out.release()}; }

Writer& connectionId(Writer& out, const std::string& connection) {
  return out.object(TypeCode::ConnectionId).text(connection);
}

Writer& sessionId(Writer& out, const SessionId& session) {
  return out.object(TypeCode::SessionId).text(session.connection).number(session.value);
}

Writer& producerId(Writer& out, const SessionId& session) {
  // The producer's number comes before the session's here, whereas in a consumer's id the
  // session's comes first.
  return out.object(TypeCode::ProducerId).text(session.connection).number(PRODUCER).number(session.value);
}

Writer& consumerId(Writer& out, const SessionId& session, std::int64_t consumer) {
  return out.object(TypeCode::ConsumerId).text(session.connection).number(session.value).number(consumer);
}

Writer& transactionId(Writer& out, const SessionId& session, std::int64_t transaction) {
  // A single zero byte stands for an absent object.
  if (transaction == NO_TRANSACTION) return out.unset(1);
  return connectionId(out.object(TypeCode::LocalTransactionId).number(transaction), session.connection);
}

Writer& messageId(Writer& out, const SessionId& session, std::int64_t sequence) {
  // The byte left unset is an absent text form of the id. The last 8 bytes are the broker's own
  // sequence number, which a sender cannot know.
  return producerId(out.object(TypeCode::MessageId).unset(1), session).number(sequence).unset(INT64_SIZE);
}

Writer& destination(Writer& out, const cms::Destination& place) {
  // Works without a table because the values of Destination::Kind are the type codes.
  return out.object(TypeCode{place.kind}).text(place.name);
}

TypeCode typeCodeOf(const cms::Message& message) {
  // An UNREADABLE message goes out under the type it came with, which has to match its untouched
  // content.
  if (message.kind == cms::Message::UNREADABLE) return TypeCode{message.original.typeCode};
  return message.kind == cms::Message::TEXT ? TypeCode::TextMessage : TypeCode::BytesMessage;
}

void writeHeaders(Writer& out, const cms::Message& message) {
  // The C++ type of each number decides its width on the wire. Changing one, such as the 8 bits of
  // NORMAL_PRIORITY, would shift all the fields behind it.
  out.text(message.jmsGroupId).number(message.jmsGroupSequence).text(message.correlationId);
  out.flag(/*persistent*/ true).unset(/*expiration*/ INT64_SIZE).number(NORMAL_PRIORITY);
  (message.replyTo ? destination(out, *message.replyTo) : out.unset(1)).number(message.timestamp).text(message.type);
}

void writeContent(Writer& out, const cms::Message& message) {
  switch (message.kind) {
    case cms::Message::TEXT: Body::writeText(out, message.body); break;
    case cms::Message::BYTES: out.bytes(message.body); break;
    // Returns early because the properties have just been written in their original encoding; the
    // line below would add a second properties field.
    case cms::Message::UNREADABLE: out.bytes(message.original.content).bytes(message.original.properties); return;
  }
  out.bytes(PropertyMap::encode(message.properties));
}

}  // namespace

std::string Command::stamped(std::int32_t id, bool responseRequired) && {
  Writer header;
  // The length does not count its own 4 bytes: a frame of 50 bytes states 46.
  header.number(narrow<std::int32_t>(m_Frame.size() - INT32_SIZE))
      .number(m_Frame[INT32_SIZE])
      .number(id)
      .flag(responseRequired);
  const std::string bytes = header.release();
  // Overwrites the blanks in place and moves the frame out, so that a large body is not copied.
  // The command is used up, hence the && on the method.
  return std::move(m_Frame.replace(0, bytes.size(), bytes));
}

std::string greeting() {
  // These options must agree with how the builders write: loose encoding, no cached objects and a
  // length before each frame. The durations need the explicit 64-bit type, since a plain 0 would
  // be stored as 32 bits. "Inital" is how ActiveMQ spells that key, so correcting it would make
  // the option unknown.
  const cms::Properties options{{"TightEncodingEnabled", false},
                                {"CacheEnabled", false},
                                {"SizePrefixDisabled", false},
                                {"StackTraceEnabled", false},
                                {"TcpNoDelayEnabled", true},
                                {"MaxInactivityDuration", std::int64_t{0}},
                                {"MaxInactivityDurationInitalDelay", std::int64_t{0}}};
  Writer out;
  // Written without start(), as this frame has no command id or response flag.
  out.typeCode(TypeCode::WireFormatInfo).raw(MAGIC).number(VERSION).bytes(PropertyMap::encode(options));
  return Writer{}.counted<std::int32_t>(out.release()).release();
}

Command connectionInfo(const std::string& connection, const std::string& user, const std::string& password) {
  Writer out = start(TypeCode::ConnectionInfo);
  // The password goes before the user name, and both are plain strings, so the compiler would not
  // notice a swap.
  connectionId(out, connection).text(/*client id*/ connection).text(password).text(user);
  return finish(out.unset(3).flag(/*client is master*/ true).unset(3));
}

Command removeConnection(const std::string& connection) {
  Writer out = start(TypeCode::RemoveInfo);
  // RemoveInfo serves connections, sessions, producers and consumers alike; the type code of the
  // id tells the broker which is meant. Only a consumer has a last delivered message to report.
  return finish(connectionId(out, connection).number(DELIVERY_UNKNOWN));
}

Command shutdownInfo() { return Command{start(TypeCode::ShutdownInfo).release()}; }

Command sessionInfo(const SessionId& session) {
  Writer out = start(TypeCode::SessionInfo);
  return finish(sessionId(out, session));
}

Command removeSession(const SessionId& session) {
  Writer out = start(TypeCode::RemoveInfo);
  return finish(sessionId(out, session).number(DELIVERY_UNKNOWN));
}

Command producerInfo(const SessionId& session) {
  Writer out = start(TypeCode::ProducerInfo);
  return finish(producerId(out, session).unset(3 + INT32_SIZE));
}

Command removeProducer(const SessionId& session) {
  Writer out = start(TypeCode::RemoveInfo);
  return finish(producerId(out, session).number(DELIVERY_UNKNOWN));
}

Command transactionInfo(const SessionId& session, std::int64_t transaction, TransactionStep step) {
  Writer out = start(TypeCode::TransactionInfo);
  // The connection is named twice, once by itself and once within the transaction's id. The
  // session is not named at all.
  connectionId(out, session.connection);
  return finish(transactionId(out, session, transaction).number(static_cast<std::uint8_t>(step)));
}

Command consumerInfo(const SessionId& session, const Subscription& subscription) {
  Writer out = start(TypeCode::ConsumerInfo);
  // The consumer's id holds the session's number, so messagePull and messageAck must be given the
  // same session and subscription to reach this consumer.
  consumerId(out, session, subscription.id).flag(subscription.browser);
  destination(out, subscription.queue).number(subscription.prefetch).unset(INT32_SIZE);
  // Dispatched synchronously, a browser that is not being read would hold up every other user of its queue.
  return finish(out.flag(/*dispatch asynchronously*/ true).text(subscription.selector).unset(12));
}

Command removeConsumer(const SessionId& session, std::int64_t consumer, std::int64_t lastDelivered) {
  Writer out = start(TypeCode::RemoveInfo);
  return finish(consumerId(out, session, consumer).number(lastDelivered));
}

Command messagePull(const SessionId& session, const Subscription& subscription, std::chrono::milliseconds timeout) {
  Writer out = start(TypeCode::MessagePull);
  consumerId(out, session, subscription.id);
  // The explicit type fixes the field at 64 bits, whatever type the platform counts milliseconds
  // in.
  return finish(destination(out, subscription.queue).number<std::int64_t>(timeout.count()).unset(2));
}

Command messageAck(const SessionId& session, const Subscription& subscription, std::int64_t transaction,
                   const Delivery& delivery) {
  Writer out = start(TypeCode::MessageAck);
  destination(out, subscription.queue);
  transactionId(out, session, transaction);
  consumerId(out, session, subscription.id).number(INDIVIDUAL_ACK);
  // First and last are the same id, sent back byte for byte as it was received, so exactly one
  // message is acknowledged. The count must stay an int, since its type gives the field its 32
  // bits.
  return finish(out.raw(/*first*/ delivery.encodedId).raw(/*last*/ delivery.encodedId).number(/*count*/ 1).unset(1));
}

Command sendMessage(const SessionId& session, std::int64_t sequence, std::int64_t transaction,
                    const cms::Destination& queue, const cms::Message& message) {
  // The type code has to fit what writeContent produces, and both choose by message.kind.
  Writer out = start(typeCodeOf(message));
  // Growing would copy the body again for the sake of the few fields behind it.
  out.reserve(JavaText::usualRoom(message.body) + USUAL_FIELDS_SIZE);
  producerId(out, session);
  destination(out, queue);
  transactionId(out, session, transaction).unset(/*original destination*/ 1);
  // The caller must use a new sequence number for each message of a session, because the rest of
  // the id is the same for all of them.
  messageId(out, session, sequence).unset(/*original transaction*/ 1);
  writeHeaders(out, message);
  writeContent(out, message);
  // The flag describes the content of an UNREADABLE message, which goes out as it came;
  // writeContent compresses nothing itself.
  out.unset(2).flag(message.original.compressed).unset(/*redelivery counter*/ INT32_SIZE);
  // The trailer follows the last field written here, so it must stay at the very end.
  return finish(out.unset(/*the broker's own notes*/ 3 * INT64_SIZE + 6).raw(message.original.trailer));
}

std::string messageIdText(const SessionId& session, std::int64_t sequence) {
  // Uses the same PRODUCER as messageId(), so that the text names the id that is sent.
  return messageIdText(session.connection, session.value, PRODUCER, sequence);
}

}  // namespace Qirvo::OpenWire
