#pragma once

#include <string>
#include <string_view>

/// The two forms of SWIFT local authentication, both HMAC-SHA-256 under a shared key. A check returns the part of the
/// message that it authenticated, or throws std::runtime_error.
namespace Qirvo::Lau {

/// The text followed by "{S:{MDG:", 64 hexadecimal digits and "}}". Throws std::runtime_error when the text holds
/// "{S:" already, as a message in its received form does.
std::string signFin(std::string_view text, std::string_view key);
/// Without a key, accepts only a message that is not signed.
std::string_view checkFin(std::string_view message, std::string_view key);

/// The byte 0x1F, six digits that count the bytes after them, 24 bytes of signature (zeros without a key), and the
/// payload. Throws std::runtime_error when six digits are too few.
std::string signFileAct(std::string_view payload, std::string_view key);
std::string_view checkFileAct(std::string_view message, std::string_view key);
/// Whether the message looks like a FileAct header followed by an XML document.
bool isStrictFormat(std::string_view message);

}  // namespace Qirvo::Lau
