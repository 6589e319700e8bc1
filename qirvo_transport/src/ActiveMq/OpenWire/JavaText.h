#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "TransportExport.h"

/// Java's "modified UTF-8", which writes NUL as two bytes and a character beyond U+FFFF as two surrogates.
namespace Qirvo::OpenWire::JavaText {

/// Half a surrogate pair, which a Java string may hold, can keep its three bytes in the text on either side, so that a
/// text that came from the broker, such as an id, goes back to it as it came. A body refuses them, and so keeps its
/// bytes unless they are valid UTF-8 in both forms.
enum class Halves : bool { REFUSE, KEEP };

/// Enough for the text in either form, unless it abounds in those characters.
inline std::size_t usualRoom(std::string_view text) { return text.size() + text.size() / 64; }

/// Nothing when the text is not valid UTF-8, apart from any halves that it keeps. Exported for the fuzzer, which checks
/// that whatever is read can be sent again.
QIRVO_TRANSPORT_API std::optional<std::string> encode(std::string_view text, Halves halves = Halves::KEEP);

/// Bytes that do not make valid UTF-8 this way were not written by Java, or hold halves that are refused, and come back
/// unchanged.
std::string decode(std::string_view bytes, Halves halves = Halves::KEEP);
/// The same, keeping halves, for a text that must be fit to be sent again: where the bytes were not written by Java,
/// each byte that is not UTF-8 becomes the replacement character.
std::string decodeSendable(std::string_view bytes);

}  // namespace Qirvo::OpenWire::JavaText
