#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ActiveMq/OpenWire/TypeCode.h"

namespace Qirvo::OpenWire {

/// No frame from the broker, and no body once it is inflated, may be larger.
inline constexpr std::size_t MAX_FRAME_SIZE = 256 * 1024 * 1024;

/// Throws the cms::CMSException for bytes that break the protocol.
[[noreturn]] void throwMalformed(std::string_view reason);

/// Takes OpenWire's primitive values from the front of some bytes, which must outlive it and the views it returns.
/// Reading past their end throws cms::CMSException.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_Rest(bytes) {}

  std::string_view rest() const { return m_Rest; }
  std::string_view take(std::size_t size);

  template <std::integral Number>
  Number number() {
    std::uint64_t value = 0;
    for (const unsigned char byte : take(sizeof(Number))) value = value << 8 | byte;
    return static_cast<Number>(value);
  }
  bool flag() { return number<std::uint8_t>() != 0; }
  TypeCode typeCode() { return TypeCode{number<std::uint8_t>()}; }

  /// Bytes that follow their count.
  template <std::unsigned_integral Count>
  std::string_view counted() {
    return take(number<Count>());
  }
  /// The Java text that follows its 16-bit count, as JavaText::decodeSendable gives it.
  std::string countedText();

  /// These may be null, which for a text reads as empty.
  std::string text() { return flag() ? countedText() : std::string{}; }
  std::optional<std::string_view> bytes();
  /// The type of a nested object, whose fields follow.
  std::optional<TypeCode> object();

  /// The bytes that the function takes from this reader.
  std::string_view span(std::invocable auto read) {
    const std::string_view start = m_Rest;
    read();
    return start.substr(0, start.size() - m_Rest.size());
  }

 private:
  std::string_view m_Rest;
};

}  // namespace Qirvo::OpenWire
