/*
 * Converts between bytes and base64 text in groups of three bytes and four characters, using
 * tables built at compile time. Whole groups go through a fast loop; a shorter or padded last
 * group is filled up with zeros, converted like the others and then cut to its real length.
 */
#include "Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Qirvo {
namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char FILL = '=';

/// The two characters for each 12 bits.
constexpr auto PAIRS = [] {
  std::array<std::array<char, 2>, 4096> pairs{};
  // For example, 64 gives "BA": the upper six bits are 1, the lower six 0.
  for (std::size_t bits = 0; bits < pairs.size(); ++bits) pairs[bits] = {ALPHABET[bits >> 6], ALPHABET[bits & 63]};
  return pairs;
}();

/// The value of each character; -1 outside the alphabet.
constexpr auto VALUES = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::int8_t value = 0; value < 64; ++value) values[ALPHABET[value]] = value;
  return values;
}();

inline void encodeGroup(const char* in, char* out) {
  const auto byte = [in](int index) -> std::uint32_t { return static_cast<unsigned char>(in[index]); };
  // "Man" becomes 0x4D616E; its halves 0x4D6 and 0x16E select "TW" and "Fu".
  const std::uint32_t bits = byte(0) << 16 | byte(1) << 8 | byte(2);
  std::memcpy(out, PAIRS[bits >> 12].data(), 2);
  std::memcpy(out + 2, PAIRS[bits & 4095].data(), 2);
}

/// False when one of the four characters is outside the alphabet.
inline bool decodeGroup(const char* in, char* out) {
  const auto value = [in](int index) -> std::int32_t { return VALUES[static_cast<unsigned char>(in[index])]; };
  // A -1 keeps its sign through shift and OR, while valid values fill just 24 bits, so a single
  // test of the sign covers the four characters. The output is written even on failure.
  const std::int32_t bits = value(0) << 18 | value(1) << 12 | value(2) << 6 | value(3);
  out[0] = static_cast<char>(bits >> 16);
  out[1] = static_cast<char>(bits >> 8);
  out[2] = static_cast<char>(bits);
  return bits >= 0;
}

std::optional<std::string> tryDecode(std::string_view text) {
  // The extra three bytes give the last group room, since decodeGroup writes three bytes even if
  // fewer count.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  char* out = bytes.data();
  for (; text.size() >= 4 && decodeGroup(text.data(), out); text.remove_prefix(4)) out += 3;

  if (!text.empty()) {
    const std::string_view last = text.substr(0, std::min<std::size_t>(text.find(FILL), 4));
    char group[] = "AAAA";
    last.copy(group, last.size());
    // "QQ==" leaves "QQ", is decoded as "QQAA" and yields one byte. A single character carries six
    // bits, too few for a byte.
    if (last.size() < 2 || !decodeGroup(group, out)) return std::nullopt;
    out += last.size() - 1;
  }
  bytes.resize(out - bytes.data());
  return bytes;
}

}  // namespace

std::string Base64::encode(std::string_view bytes) {
  std::string text(encodedLength(bytes), FILL);
  char* out = text.data();
  for (; bytes.size() >= 3; bytes.remove_prefix(3), out += 4) encodeGroup(bytes.data(), out);

  if (!bytes.empty()) {
    char group[3] = {};
    bytes.copy(group, bytes.size());
    encodeGroup(group, out);
    // One byte leaves two characters that carry data and two to overwrite with padding.
    std::fill(out + bytes.size() + 1, out + 4, FILL);
  }
  return text;
}

std::string Base64::decode(std::string_view text) {
  auto bytes = tryDecode(text);
  if (!bytes) throw std::invalid_argument("Input data passed to Base64::decode is not a valid base64 text");
  return std::move(*bytes);
}

bool Base64::isBase64(std::string_view text) { return text.size() % 4 == 0 && tryDecode(text); }

}  // namespace Qirvo
