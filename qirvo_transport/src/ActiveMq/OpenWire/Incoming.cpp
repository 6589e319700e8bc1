/*
 * Turns the bytes that a broker sends into Incoming values. takeFrame cuts one frame off by its
 * size, and decode chooses a reader function by the type byte. The fields carry neither names nor
 * offsets, so each function must take exactly its own fields in wire order, even those it drops,
 * or whatever follows is read from the wrong place. Payload holds views into the frame, which are
 * decoded or copied before the message is returned.
 */
#include "ActiveMq/OpenWire/Incoming.h"

#include "ActiveMq/Cms/CMSException.h"
#include "ActiveMq/OpenWire/Body.h"
#include "ActiveMq/OpenWire/PropertyMap.h"
#include "ActiveMq/OpenWire/Reader.h"
#include "Utf8.h"

namespace Qirvo::OpenWire {
namespace {

constexpr std::size_t COMMAND_HEADER = INT32_SIZE + 1;

// A null object gives no type, which equals no TypeCode, so null and a wrong type both throw.
void require(Reader& in, TypeCode type) {
  if (in.object() != type) throwMalformed("an identifier is missing");
}

bool isDestination(TypeCode type) {
  return type >= TypeCode{cms::Destination::QUEUE} && type <= TypeCode{cms::Destination::TEMPORARY_TOPIC};
}

std::optional<cms::Destination> readDestination(Reader& in) {
  const auto type = in.object();
  if (!type) return std::nullopt;
  // Checked before the cast, which would accept any number.
  if (!isDestination(*type)) throwMalformed("a destination has an unknown type");
  return cms::Destination{static_cast<cms::Destination::Kind>(*type), in.text()};
}

// A null identifier is just its false flag. An unknown type has to throw, because its length is
// unknown and the next field could not be found.
void skipIdentifier(Reader& in) {
  const auto type = in.object();
  if (!type) return;
  switch (*type) {
    case TypeCode::BrokerId: in.text(); break;
    case TypeCode::ProducerId:
    case TypeCode::ConsumerId:
      in.text();
      in.take(2 * INT64_SIZE);
      break;
    case TypeCode::LocalTransactionId:
      in.take(INT64_SIZE);
      if (in.object()) in.text();
      break;
    case TypeCode::XaTransactionId:
      in.take(INT32_SIZE);
      in.bytes();
      in.bytes();
      break;
    default: throwMalformed("a message holds an object of an unknown type");
  }
}

void skipIdentifiers(Reader& in) {
  // A null array ends after this flag, without a count.
  if (!in.flag()) return;
  for (auto left = in.number<std::uint16_t>(); left > 0; --left) skipIdentifier(in);
}

void readMessageId(Reader& in, Delivery& delivery) {
  require(in, TypeCode::MessageId);
  std::string& id = delivery.message.id;
  id = in.text();
  require(in, TypeCode::ProducerId);
  const std::string connection = in.text();
  // The producer's number comes before the session's here, while messageIdText puts the session
  // first.
  const auto producer = in.number<std::int64_t>();
  const auto session = in.number<std::int64_t>();
  const auto sequence = in.number<std::int64_t>();
  delivery.brokerSequence = in.number<std::int64_t>();

  // A sender that speaks another protocol chooses its own text.
  if (id.empty()) {
    // For the connection "ID:a", session 1, producer 2 and sequence 5 this gives "ID:a:1:2:5".
    id = messageIdText(connection, session, producer, sequence);
  } else if (!id.starts_with("ID:")) {
    id.insert(0, "ID:");
  }
}

void readAddressing(Reader& in, Delivery& delivery) {
  skipIdentifier(in);   // producer
  readDestination(in);  // queue
  skipIdentifier(in);   // transaction
  readDestination(in);  // original destination
  // Keeps the id's bytes as they came, with flag and type, because readMessageId may change the
  // text in message.id.
  delivery.encodedId = in.span([&] { readMessageId(in, delivery); });
  skipIdentifier(in);  // original transaction
}

void readHeaders(Reader& in, cms::Message& message) {
  message.jmsGroupId = in.text();
  message.jmsGroupSequence = in.number<std::int32_t>();
  message.correlationId = in.text();
  in.take(1 + INT64_SIZE + 1);  // persistence, expiration, priority
  message.replyTo = readDestination(in);
  message.timestamp = in.number<std::int64_t>();
  message.type = in.text();
}

// None of this is kept, but the location of a blob comes after it and is found only by stepping
// over each field.
void skipBrokerNotes(Reader& in) {
  skipIdentifiers(in);
  in.take(INT64_SIZE);
  in.text();
  in.take(2);
  skipIdentifiers(in);
  in.take(2 * INT64_SIZE + 1);
}

void skipBlobLocation(Reader& in) {
  in.text();
  in.text();
  in.flag();
}

/// The fields of a message that are read only once the whole of it has been found.
struct Payload {
  TypeCode type;
  std::optional<std::string_view> content;
  std::optional<std::string_view> properties;
  bool compressed = false;
  // Stays empty except for a BlobMessage.
  std::string_view trailer;
};

/// False for a kind without a body that we read, and for damage, which must not cost the connection: the message would
/// come first again on the next one.
bool decodePayload(const Payload& payload, cms::Message& message) {
  try {
    // Comes before the check of the type, so that a message whose body we do not read still gets
    // its properties.
    if (payload.properties) message.properties = PropertyMap::decode(*payload.properties);
    if (payload.type != TypeCode::TextMessage && payload.type != TypeCode::BytesMessage) return false;
    message.kind = payload.type == TypeCode::TextMessage ? cms::Message::TEXT : cms::Message::BYTES;
    const auto decode = message.kind == cms::Message::TEXT ? Body::decodeText : Body::decodeBytes;
    // Null or empty content leaves the body empty and counts as read.
    if (payload.content && !payload.content->empty()) message.body = decode(*payload.content, payload.compressed);
    return true;
  } catch (const cms::CMSException&) {
    return false;
  }
}

void keepOriginal(const Payload& payload, cms::Message& message) {
  // Replaces the TEXT or BYTES that decodePayload may have set before the body failed.
  message.kind = cms::Message::UNREADABLE;
  message.original = {static_cast<std::uint8_t>(payload.type), payload.compressed,
                      std::optional<std::string>{payload.content}, std::optional<std::string>{payload.properties},
                      std::string{payload.trailer}};
}

Delivery readMessage(Reader& in, TypeCode type) {
  // The range also admits codes without a name in TypeCode: 25 passes here, fails in decodePayload
  // and ends as UNREADABLE.
  if (type < TypeCode::PlainMessage || type > TypeCode::BlobMessage) throwMalformed("a message has an unknown type");
  Delivery delivery;
  in.take(COMMAND_HEADER);
  readAddressing(in, delivery);
  readHeaders(in, delivery.message);

  // Braces evaluate from left to right, which makes the first value the content and the second the
  // properties. Parentheses would not promise that order.
  Payload payload{type, in.bytes(), in.bytes()};
  skipIdentifier(in);  // attached structure
  skipIdentifier(in);  // target consumer
  payload.compressed = in.flag();
  // The wire counts earlier deliveries, so 0 becomes 1. Widening before the addition keeps the
  // largest 32-bit count from overflowing.
  delivery.message.deliveryCount = std::int64_t{in.number<std::int32_t>()} + 1;
  skipBrokerNotes(in);
  if (type == TypeCode::BlobMessage) payload.trailer = in.span([&] { skipBlobLocation(in); });

  // By now the whole message has been walked. Damage to its structure has already thrown, and only
  // damage inside the content or properties ends here.
  if (!decodePayload(payload, delivery.message)) keepOriginal(payload, delivery.message);
  return delivery;
}

Dispatch readDispatch(Reader& in) {
  require(in, TypeCode::ConsumerId);
  in.text();
  in.take(INT64_SIZE);
  // Only the last number of the consumer's id is kept; the connection and session before it are
  // dropped.
  Dispatch dispatch{in.number<std::int64_t>()};
  readDestination(in);
  if (const auto type = in.object()) dispatch.delivery = readMessage(in, *type);
  return dispatch;
}

// The texts of an exception are only shown, where half a surrogate pair would make them invalid UTF-8.
std::string shownText(Reader& in) {
  std::string text = in.text();
  if (!Utf8::isValid(text)) text = Utf8::fromUtf16(Utf8::toUtf16(text));
  return text;
}

Failure readFailure(Reader& in) { return in.flag() ? Failure{shownText(in), shownText(in)} : Failure{}; }

Greeting readGreeting(Reader& in) {
  if (in.take(MAGIC.size()) != MAGIC) throwMalformed("it is no OpenWire greeting");
  return {in.number<std::int32_t>()};
}

Incoming decode(Reader in) {
  const TypeCode type = in.typeCode();
  // Must come before the header is taken, since a greeting has the magic directly after its type
  // byte.
  if (type == TypeCode::WireFormatInfo) return readGreeting(in);
  in.take(COMMAND_HEADER);
  switch (type) {
    // This number names the command being answered. The response's own id went with the header.
    case TypeCode::Response: return Response{in.number<std::int32_t>()};
    case TypeCode::ExceptionResponse: return Response{in.number<std::int32_t>(), readFailure(in)};
    case TypeCode::ConnectionError: return ConnectionError{readFailure(in)};
    case TypeCode::MessageDispatch: return readDispatch(in);
    default: return Irrelevant{};
  }
}

}  // namespace

std::optional<Incoming> takeFrame(std::string_view& bytes) {
  if (bytes.size() < INT32_SIZE) return std::nullopt;
  // Works on a copy of the view, so that the caller's bytes stay untouched while the frame is
  // incomplete.
  Reader in{bytes};
  const auto size = in.number<std::uint32_t>();
  // Comes before the check for completeness, so that an oversized frame fails at once instead of
  // being waited for.
  if (size > MAX_FRAME_SIZE) throwMalformed("it is too large");
  if (size > in.rest().size()) return std::nullopt;
  const Reader frame{in.take(size)};
  // The frame is removed before it is decoded, so it is gone even if decode throws, and fields
  // left unread at its end cannot disturb the next one.
  bytes = in.rest();
  return decode(frame);
}

std::string messageIdText(const std::string& connection, std::int64_t session, std::int64_t producer,
                          std::int64_t sequence) {
  return connection + ':' + std::to_string(session) + ':' + std::to_string(producer) + ':' + std::to_string(sequence);
}

}  // namespace Qirvo::OpenWire
