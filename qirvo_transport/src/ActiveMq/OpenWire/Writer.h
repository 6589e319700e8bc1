#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ActiveMq/OpenWire/TypeCode.h"

namespace Qirvo::OpenWire {

/// Appends OpenWire's primitive values to some bytes. A value that cannot be written, and that would make the broker
/// drop the connection, throws cms::MessageFormatException.
class Writer {
 public:
  std::string release() { return std::move(m_Bytes); }
  void reserve(std::size_t size) { m_Bytes.reserve(size); }

  Writer& raw(std::string_view bytes) {
    m_Bytes += bytes;
    return *this;
  }

  template <std::integral Number>
  Writer& number(Number value) {
    for (std::size_t left = sizeof(Number); left > 0; --left) {
      m_Bytes += static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * (left - 1)));
    }
    return *this;
  }
  Writer& flag(bool value) { return number<std::uint8_t>(value); }
  Writer& typeCode(TypeCode type) { return number(static_cast<std::uint8_t>(type)); }

  /// Fields that are left null, false or 0: a byte for each, or the size of a number.
  Writer& unset(std::size_t size) {
    m_Bytes.append(size, '\0');
    return *this;
  }

  template <std::integral Count>
  Writer& counted(std::string_view bytes) {
    if (!std::in_range<Count>(bytes.size())) throwTooLong();
    return number(static_cast<Count>(bytes.size())).raw(bytes);
  }
  Writer& countedText(std::string_view text);

  /// The empty text is written as null.
  Writer& text(std::string_view text) { return text.empty() ? flag(false) : flag(true).countedText(text); }
  Writer& bytes(std::optional<std::string_view> bytes) {
    return bytes ? flag(true).counted<std::int32_t>(*bytes) : flag(false);
  }
  /// Starts a nested object, whose fields must follow.
  Writer& object(TypeCode type) { return flag(true).typeCode(type); }

 private:
  [[noreturn]] static void throwTooLong();

  std::string m_Bytes;
};

}  // namespace Qirvo::OpenWire
