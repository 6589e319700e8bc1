#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ActiveMq/Cms/Destination.h"
#include "TransportExport.h"

namespace Qirvo::cms {

/// A property value of a type that nothing here reads, kept as it travels so that a copy of its message has it too.
struct EncodedValue {
  std::string bytes;
};

using PropertyValue =
    std::variant<bool, std::int8_t, std::int16_t, std::int32_t, std::int64_t, std::string, EncodedValue>;
using Properties = std::map<std::string, PropertyValue, std::less<>>;

/// A queue message: a body, the JMS headers and typed properties.
struct QIRVO_TRANSPORT_API Message {
  enum Kind : int {
    TEXT,
    BYTES,
    /// A message of another JMS kind, or a damaged one. It has no body, and can only be sent on as it came.
    UNREADABLE,
  };

  /// What an UNREADABLE message consisted of.
  struct Original {
    std::uint8_t typeCode = 0;
    bool compressed = false;
    std::optional<std::string> content;
    std::optional<std::string> properties;
    std::string trailer;
  };

  bool propertyExists(std::string_view name) const { return properties.contains(name); }
  /// These convert between text and the other types as JMS does. What is absent or does not convert reads as the empty
  /// text, 0 or false, so that no sender can make a message impossible to browse.
  std::string getStringProperty(std::string_view name) const;
  std::int64_t getLongProperty(std::string_view name) const;
  int getIntProperty(std::string_view name) const;
  bool getBooleanProperty(std::string_view name) const;
  /// The length of the body; for a message of another kind, of its body in the form in which it travels.
  std::size_t bodyLength() const {
    return kind == UNREADABLE ? (original.content ? original.content->size() : 0) : body.size();
  }

  Kind kind = TEXT;
  std::string body;
  Properties properties;

  std::string correlationId;
  std::string type;
  std::optional<Destination> replyTo;
  /// JMSXGroupID and JMSXGroupSeq, which only other systems set.
  std::string jmsGroupId;
  std::int32_t jmsGroupSequence = 0;

  /// Sending sets these two. The timestamp is in milliseconds since 1970.
  std::string id;
  std::int64_t timestamp = 0;
  /// "JMSXDeliveryCount": 1 on the first delivery.
  std::int64_t deliveryCount = 0;

  Original original;
};

}  // namespace Qirvo::cms
