#include "ActiveMq/OpenWire/JavaText.h"

#include <algorithm>

#include "Utf8.h"

namespace Qirvo::OpenWire::JavaText {
namespace {

constexpr std::string_view NUL = "\xC0\x80";
constexpr char32_t HIGH_SURROGATES = 0xD800;
constexpr char32_t LOW_SURROGATES = 0xDC00;
constexpr char32_t FIRST_SUPPLEMENTARY = 0x10000;
constexpr char32_t SURROGATE_BITS = 0x3FF;
constexpr std::size_t SURROGATE_SIZE = 3;

unsigned byteAt(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

/// Moves the bytes before the first one that satisfies the predicate to the output.
void copyUntil(std::string_view& input, std::string& output, auto predicate) {
  const std::string_view plain{input.begin(), std::ranges::find_if(input, predicate)};
  output += plain;
  input.remove_prefix(plain.size());
}

void appendSurrogate(std::string& bytes, char32_t surrogate) {
  bytes += {'\xED', static_cast<char>(0x80 | (surrogate >> 6 & 0x3F)), static_cast<char>(0x80 | (surrogate & 0x3F))};
}

/// The ten bits of the surrogate of that range that stands at the index.
std::optional<char32_t> surrogateAt(std::string_view bytes, std::size_t index, char32_t range) {
  if (bytes.size() < index + SURROGATE_SIZE || bytes[index] != '\xED') return std::nullopt;
  const unsigned second = byteAt(bytes, index + 1);
  const unsigned third = byteAt(bytes, index + 2);
  const char32_t unit = 0xD000 | (second & 0x3F) << 6 | (third & 0x3F);
  if (second >> 6 != 2 || third >> 6 != 2 || (unit & ~SURROGATE_BITS) != range) return std::nullopt;
  return unit & SURROGATE_BITS;
}

/// Converts what the bytes start with, and returns how many of them that took.
std::size_t decodeOne(std::string_view bytes, std::string& text) {
  if (bytes.starts_with(NUL)) {
    text += '\0';
    return NUL.size();
  }
  const auto high = surrogateAt(bytes, 0, HIGH_SURROGATES);
  const auto low = surrogateAt(bytes, SURROGATE_SIZE, LOW_SURROGATES);
  if (high && low) {
    Utf8::append(text, FIRST_SUPPLEMENTARY + (*high << 10 | *low));
    return 2 * SURROGATE_SIZE;
  }
  text += bytes.front();
  return 1;
}

}  // namespace

std::optional<std::string> encode(std::string_view text) {
  if (!Utf8::isValid(text)) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size());
  for (;;) {
    copyUntil(text, bytes, [](unsigned char byte) { return byte == 0 || byte >= 0xF0; });
    if (text.empty()) return bytes;
    if (const char32_t character = Utf8::takeCharacter(text).value_or(0); character == 0) {
      bytes += NUL;
    } else {
      appendSurrogate(bytes, HIGH_SURROGATES | (character - FIRST_SUPPLEMENTARY) >> 10);
      appendSurrogate(bytes, LOW_SURROGATES | (character & SURROGATE_BITS));
    }
  }
}

std::string decode(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::string_view rest = bytes; !rest.empty();) {
    copyUntil(rest, text, [](char byte) { return byte == '\xC0' || byte == '\xED'; });
    if (!rest.empty()) rest.remove_prefix(decodeOne(rest, text));
  }
  if (text.size() != bytes.size() && !Utf8::isValid(text)) text = bytes;
  return text;
}

}  // namespace Qirvo::OpenWire::JavaText
