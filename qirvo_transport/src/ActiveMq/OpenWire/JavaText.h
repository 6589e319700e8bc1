#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Java's "modified UTF-8", which writes NUL as two bytes and a character beyond U+FFFF as two surrogates.
namespace Qirvo::OpenWire::JavaText {

/// Enough for the text in either form, unless it abounds in those characters.
inline std::size_t usualRoom(std::string_view text) { return text.size() + text.size() / 64; }

/// Nothing when the text is not valid UTF-8.
std::optional<std::string> encode(std::string_view text);

/// Bytes that do not make valid UTF-8 this way were not written by Java, and come back unchanged.
std::string decode(std::string_view bytes);

}  // namespace Qirvo::OpenWire::JavaText
