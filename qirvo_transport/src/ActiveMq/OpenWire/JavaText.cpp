/*
 * Converts text between standard UTF-8 and Java's form. Both directions run through convert, which
 * copies the runs that are alike in both and calls encodeCharacter or decodeCharacter for each
 * character between them. They differ in how they treat a failure: encode returns nothing, decode
 * gives back its input, and decodeSendable repairs it.
 */
#include "ActiveMq/OpenWire/JavaText.h"

#include <cstdint>
#include <cstring>
#include <utility>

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

/// How many bytes at the start are ASCII other than NUL, which both forms write alike.
std::size_t plainLength(std::string_view bytes) {
  constexpr std::uint64_t ONES = 0x0101'0101'0101'0101;
  std::size_t length = 0;
  for (std::uint64_t eight = 0; length + sizeof eight <= bytes.size(); length += sizeof eight) {
    // Copied because the text may start at any address. The byte order does not matter, as the
    // test only asks whether any of the eight bytes stands out.
    std::memcpy(&eight, bytes.data() + length, sizeof eight);
    // Subtracting 1 sets the high bit of a NUL.
    if ((eight | (eight - ONES)) & ONES << 7) break;
  }
  while (length < bytes.size() && bytes[length] != 0 && byteAt(bytes, length) < 0x80) ++length;
  return length;
}

/// Copies what is plain, and has the function move each other character. Nothing when that fails for one.
std::optional<std::string> convert(std::string_view input, bool (*moveCharacter)(std::string_view&, std::string&)) {
  std::string output;
  output.reserve(usualRoom(input));
  for (;;) {
    const std::size_t plain = plainLength(input);
    output += input.substr(0, plain);
    input.remove_prefix(plain);
    if (input.empty()) return output;
    // On success the function must have removed at least one byte, or this loop would not end.
    if (!moveCharacter(input, output)) return std::nullopt;
  }
}

void appendSurrogate(std::string& bytes, char32_t surrogate) {
  // 0xD83D becomes ED A0 BD. The first byte is the same for every surrogate, since they all start
  // with the hex digit D.
  bytes += {'\xED', static_cast<char>(0x80 | (surrogate >> 6 & 0x3F)), static_cast<char>(0x80 | (surrogate & 0x3F))};
}

/// The ten bits of the surrogate of that range that stands at the index.
std::optional<char32_t> surrogateAt(std::string_view bytes, std::size_t index, char32_t range) {
  if (bytes.size() < index + SURROGATE_SIZE || bytes[index] != '\xED') return std::nullopt;
  const unsigned second = byteAt(bytes, index + 1);
  const unsigned third = byteAt(bytes, index + 2);
  const char32_t unit = 0xD000 | (second & 0x3F) << 6 | (third & 0x3F);
  // The masks above drop the top two bits of each byte, so it is checked here that they mark a
  // continuation byte.
  if (second >> 6 != 2 || third >> 6 != 2 || (unit & ~SURROGATE_BITS) != range) return std::nullopt;
  return unit & SURROGATE_BITS;
}

/// Half a surrogate pair stands in a Java string, and so in its text here, as the three bytes that Java writes for it.
bool moveLoneSurrogate(std::string_view& from, std::string& to) {
  if (!surrogateAt(from, 0, HIGH_SURROGATES) && !surrogateAt(from, 0, LOW_SURROGATES)) return false;
  to += from.substr(0, SURROGATE_SIZE);
  from.remove_prefix(SURROGATE_SIZE);
  return true;
}

template <Halves halves>
bool encodeCharacter(std::string_view& text, std::string& bytes) {
  if (halves == Halves::KEEP && moveLoneSurrogate(text, bytes)) return true;
  const auto character = Utf8::takeCharacter(text);
  if (!character) return false;
  if (*character == 0) {
    bytes += NUL;
  } else if (*character < FIRST_SUPPLEMENTARY) {
    Utf8::append(bytes, *character);
  } else {
    // U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D. The lower ten, 0x200, give
    // DE00; the subtraction does not touch them, so the next line leaves it out.
    appendSurrogate(bytes, HIGH_SURROGATES | (*character - FIRST_SUPPLEMENTARY) >> 10);
    appendSurrogate(bytes, LOW_SURROGATES | (*character & SURROGATE_BITS));
  }
  return true;
}

std::optional<char32_t> takeJavaCharacter(std::string_view& bytes) {
  // Standard UTF-8 forbids this overlong form, so it has to be recognised before Utf8 sees it.
  if (bytes.starts_with(NUL)) {
    bytes.remove_prefix(NUL.size());
    return 0;
  }
  const auto high = surrogateAt(bytes, 0, HIGH_SURROGATES);
  const auto low = surrogateAt(bytes, SURROGATE_SIZE, LOW_SURROGATES);
  // Tests whether the halves are there, not their bits, which are 0 for D800 and DC00.
  if (!high || !low) return Utf8::takeCharacter(bytes);
  bytes.remove_prefix(2 * SURROGATE_SIZE);
  return FIRST_SUPPLEMENTARY + (*high << 10 | *low);
}

template <Halves halves>
bool decodeCharacter(std::string_view& bytes, std::string& text) {
  // A copy, so that bytes still stands at the character if this fails. A lone half is tried only
  // afterwards, so that a full pair is joined rather than kept as two halves.
  std::string_view rest = bytes;
  if (const auto character = takeJavaCharacter(rest)) {
    Utf8::append(text, *character);
    bytes = rest;
    return true;
  }
  return halves == Halves::KEEP && moveLoneSurrogate(bytes, text);
}

}  // namespace

std::optional<std::string> encode(std::string_view text, Halves halves) {
  return convert(text, halves == Halves::KEEP ? encodeCharacter<Halves::KEEP> : encodeCharacter<Halves::REFUSE>);
}

std::string decode(std::string_view bytes, Halves halves) {
  auto text = convert(bytes, halves == Halves::KEEP ? decodeCharacter<Halves::KEEP> : decodeCharacter<Halves::REFUSE>);
  // One bad character gives back the whole input, never a partly converted text.
  return text ? std::move(*text) : std::string{bytes};
}

std::string decodeSendable(std::string_view bytes) {
  auto text = convert(bytes, decodeCharacter<Halves::KEEP>);
  return text ? std::move(*text) : Utf8::fromUtf16(Utf8::toUtf16(bytes));
}

}  // namespace Qirvo::OpenWire::JavaText
