#include "Utf8.h"

#include <bit>
#include <stdexcept>

namespace Qirvo::Utf8 {
namespace {

constexpr bool isContinuation(char byte) { return (byte & 0xC0) == 0x80; }
constexpr bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr int encodedSize(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

constexpr bool isXmlCharacter(std::optional<char32_t> c) {
  return c && (*c >= 0x20 ? *c != 0xFFFE && *c != 0xFFFF : *c == '\t' || *c == '\n' || *c == '\r');
}

std::optional<char32_t> takeMultiByteCharacter(std::string_view& text) {
  const std::string_view bytes = text;
  text.remove_prefix(1);
  const int size = std::countl_one(static_cast<unsigned char>(bytes[0]));
  if (size < 2 || size > 4 || bytes.size() < static_cast<std::size_t>(size)) return std::nullopt;

  char32_t character = bytes[0] & (0x7F >> size);
  for (const char byte : bytes.substr(1, size - 1)) {
    if (!isContinuation(byte)) return std::nullopt;
    character = character << 6 | (byte & 0x3F);
  }
  if (encodedSize(character) != size || isSurrogate(character) || character > 0x10FFFF) return std::nullopt;
  text.remove_prefix(size - 1);
  return character;
}

constexpr bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void appendEscaped(std::string& text, char byte) {
  constexpr char DIGITS[] = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte);
  text += {'\\', 'x', DIGITS[value >> 4], DIGITS[value & 0xF]};
}

// The loops below use this form: a call to the exported function could not be inlined.
inline std::optional<char32_t> take(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead >= 0x80) return takeMultiByteCharacter(text);
  text.remove_prefix(1);
  return lead;
}

}  // namespace

std::optional<char32_t> takeCharacter(std::string_view& text) { return take(text); }

void append(std::string& text, char32_t character) {
  int rest = encodedSize(character) - 1;
  text += static_cast<char>(rest == 0 ? character : 0xFF80 >> rest | character >> 6 * rest);
  while (rest-- > 0) text += static_cast<char>(0x80 | (character >> 6 * rest & 0x3F));
}

bool isValid(std::string_view text) {
  while (!text.empty()) {
    if (!take(text)) return false;
  }
  return true;
}

std::string_view truncated(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  while (end > 0 && maxBytes - end < 3 && isContinuation(text[end])) --end;
  return text.substr(0, end);
}

std::u16string toUtf16(std::string_view text) {
  std::u16string result(text.size(), u'\0');
  char16_t* out = result.data();
  while (!text.empty()) {
    char32_t character = take(text).value_or(REPLACEMENT_CHARACTER);
    if (character >= 0x10000) {
      *out++ = static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
      character = 0xDC00 + (character & 0x3FF);
    }
    *out++ = static_cast<char16_t>(character);
  }
  result.resize(out - result.data());
  return result;
}

std::string fromUtf16(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (unit < 0x80) {
      result += static_cast<char>(unit);
    } else if (!isSurrogate(unit)) {
      append(result, unit);
    } else if (isHighSurrogate(unit) && ++i < text.size() && isLowSurrogate(text[i])) {
      append(result, 0x10000 + ((unit & 0x3FF) << 10 | (text[i] & 0x3FF)));
    } else {
      throw std::runtime_error("Error transcoding XMLCh* to UTF-8");
    }
  }
  return result;
}

bool isXmlText(std::string_view text) { return !firstNonXmlCharacter(text); }

std::optional<char32_t> firstNonXmlCharacter(std::string_view text) {
  while (!text.empty()) {
    if (const auto character = take(text); !isXmlCharacter(character)) {
      return character.value_or(REPLACEMENT_CHARACTER);
    }
  }
  return std::nullopt;
}

std::string toXmlText(std::string_view text) {
  if (isXmlText(text)) return std::string{text};
  std::string result;
  while (!text.empty()) {
    const auto character = take(text);
    append(result, isXmlCharacter(character) ? *character : REPLACEMENT_CHARACTER);
  }
  return result;
}

std::string escaped(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::string_view rest = text;
    const auto character = take(text);
    const std::string_view bytes = rest.substr(0, rest.size() - text.size());
    if (!character || isControlCharacter(*character)) {
      for (const char byte : bytes) appendEscaped(result, byte);
      continue;
    }
    if (*character == '\\') result += '\\';
    result += bytes;
  }
  return result;
}

}  // namespace Qirvo::Utf8
