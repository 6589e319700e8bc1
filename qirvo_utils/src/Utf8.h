#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "UtilsExport.h"

/// UTF-8, the encoding of every std::string that holds text.
namespace Qirvo::Utf8 {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// Removes the first character from a text that is not empty and returns it.
/// Where the text does not start with valid UTF-8, removes one byte and returns nothing.
QIRVO_UTILS_API std::optional<char32_t> takeCharacter(std::string_view& text);
QIRVO_UTILS_API void append(std::string& text, char32_t character);

QIRVO_UTILS_API bool isValid(std::string_view text);
/// At most that many bytes from the start, never ending inside a character.
QIRVO_UTILS_API std::string_view truncated(std::string_view text, std::size_t maxBytes);

/// Each byte that is not valid UTF-8 becomes the replacement character.
QIRVO_UTILS_API std::u16string toUtf16(std::string_view text);
/// Throws std::runtime_error on half a surrogate pair.
QIRVO_UTILS_API std::string fromUtf16(std::u16string_view text);

/// True when the text is valid UTF-8 and XML 1.0 can hold each of its characters.
QIRVO_UTILS_API bool isXmlText(std::string_view text);
/// The first character that XML 1.0 cannot hold, the replacement character for a byte that is not UTF-8.
QIRVO_UTILS_API std::optional<char32_t> firstNonXmlCharacter(std::string_view text);
/// The text with the replacement character for whatever XML 1.0 cannot hold.
QIRVO_UTILS_API std::string toXmlText(std::string_view text);

/// The text as one line that shows each of its bytes: every control character (C0, DEL and C1) and every byte that is
/// not UTF-8 becomes "\x" and two upper-case hexadecimal digits for each of its bytes, and a backslash becomes two.
QIRVO_UTILS_API std::string escaped(std::string_view text);

}  // namespace Qirvo::Utf8
