#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ActiveMq/Cms/Message.h"
#include "TransportExport.h"

/// The frames that a broker sends.
namespace Qirvo::OpenWire {

inline constexpr std::string_view MAGIC = "ActiveMQ";

struct Greeting {
  std::int32_t version;
};

/// A Java exception.
struct Failure {
  std::string className;
  std::string text;
};

struct Response {
  std::int32_t commandId;
  std::optional<Failure> failure;
};

/// The broker refused a command that asked for no response, or is closing the connection.
struct ConnectionError {
  Failure failure;
};

/// A message with what it takes to acknowledge it.
struct Delivery {
  cms::Message message;
  std::string encodedId;
  std::int64_t brokerSequence = 0;
};

/// Without a delivery it says that a pull timed out or that a browse is at its end.
struct Dispatch {
  std::int64_t consumer;
  std::optional<Delivery> delivery;
};

struct Irrelevant {};

using Incoming = std::variant<Irrelevant, Greeting, Response, ConnectionError, Dispatch>;

/// Removes the first frame from the bytes and decodes it; nothing while it is incomplete. Throws cms::CMSException when
/// it is malformed or too large. A message that is damaged only in its body or properties arrives as UNREADABLE.
QIRVO_TRANSPORT_API std::optional<Incoming> takeFrame(std::string_view& bytes);

/// A message id as JMS clients show it and selectors match it.
std::string messageIdText(const std::string& connection, std::int64_t session, std::int64_t producer,
                          std::int64_t sequence);

}  // namespace Qirvo::OpenWire
