/*
 * Adds and checks HMACs in two layouts: a trailer after a FIN text, and a header of fixed size
 * before a FileAct payload. A check recomputes the value from the part it covers and compares it
 * with the one in the message. The signing functions return new strings, but the checks return
 * views into the caller's message, which must therefore outlive the result.
 */
#include "Swift/Lau.h"

#include <openssl/crypto.h>

#include <stdexcept>
#include <utility>

#include "Base64.h"
#include "SSL/HMAC.h"
#include "StringUtil.h"
#include "Trace.h"
#include "TraceAndThrow.h"

namespace Qirvo::Lau {
namespace {

constexpr char NOT_AUTHENTICATED[] = "Message not authenticated";

constexpr std::string_view TRAILER_TAG = "{S:";
constexpr std::string_view MAC_TAG = "{MDG:";
// SHA-256 gives 32 bytes, hence 64 hexadecimal digits.
constexpr std::size_t FIN_MAC_SIZE = 64;

constexpr char HEADER_MARK = '\x1F';
constexpr std::size_t LENGTH_DIGITS = 6;
constexpr std::size_t SIGNATURE_OFFSET = 1 + LENGTH_DIGITS;
constexpr std::size_t SIGNATURE_SIZE = 24;
// The mark, six digits and 24 signature bytes: 1 + 6 + 24 = 31, the index at which the payload
// starts.
constexpr std::size_t HEADER_SIZE = SIGNATURE_OFFSET + SIGNATURE_SIZE;
// Only the first 16 of the 32 HMAC bytes are sent. Base64 turns each started group of 3 bytes into
// 4 characters, so 16 bytes make 6 groups and the 24 characters of SIGNATURE_SIZE.
constexpr std::size_t SIGNED_MAC_BYTES = 16;

std::string finMac(std::string_view text, std::string_view key) {
  return HMAC::HMAC_Sha256Gen(text, key, HMAC::HEX_UPPER);
}

std::string fileActSignature(std::string_view payload, std::string_view key) {
  if (key.empty()) return std::string(SIGNATURE_SIZE, '\0');
  return Base64::encode(HMAC::HMAC_Sha256Gen(payload, key).data(), SIGNED_MAC_BYTES);
}

/// Takes the same time wherever the two differ.
bool isSame(std::string_view expected, std::string_view given) {
  // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both. A
  // value cut short by the end of the message is refused here.
  return expected.size() == given.size() && CRYPTO_memcmp(expected.data(), given.data(), given.size()) == 0;
}

bool hasHeader(std::string_view message) { return message.size() >= HEADER_SIZE && message.front() == HEADER_MARK; }

}  // namespace

std::string signFin(std::string_view text, std::string_view key) {
  // A check authenticates only the text before the first "{S:", so no receiver could accept what this would sign.
  if (text.find(TRAILER_TAG) != std::string_view::npos) {
    throw std::runtime_error("FIN message already holds a trailer block [{S:] and cannot be signed");
  }
  std::string message = std::string{TRAILER_TAG}.append(MAC_TAG).append(finMac(text, key)).append("}}");
  message.insert(0, text);
  return message;
}

std::string_view checkFin(std::string_view message, std::string_view key) {
  const std::size_t tag = message.find(MAC_TAG);
  if (tag == std::string_view::npos) {
    if (key.empty()) return message;
    QIRVO_TRACE("Signed message expected (check MQSeriesToApp.LAUCertificateFile key in .config file ). "
                << NOT_AUTHENTICATED);
    throw std::runtime_error(NOT_AUTHENTICATED);
  }
  if (key.empty()) QIRVO_TRACE("Signed message processed, but no key provided in .config file");

  // In "ABC{S:{MDG:" with its digits and "}}" after it, the text is "ABC", the tag is at 6 and the
  // digits start at 11. Should "{S:" be missing, find gives npos and the text is the whole
  // message.
  const std::string_view text = message.substr(0, message.find(TRAILER_TAG));
  // Without a key there is nothing to compare with, so a signed message is refused. The comparison
  // is by byte, and digits in lower case do not match.
  if (key.empty() || !isSame(finMac(text, key), message.substr(tag + MAC_TAG.size(), FIN_MAC_SIZE))) {
    QIRVO_TRACE_AND_THROW(NOT_AUTHENTICATED);
  }
  return text;
}

std::string signFileAct(std::string_view payload, std::string_view key) {
  // The field counts the signature and the payload: 100 bytes of payload give 124, written as
  // "000124". The largest payload that fits is 999975 bytes.
  const std::string length = std::to_string(SIGNATURE_SIZE + payload.size());
  if (length.size() > LENGTH_DIGITS) {
    throw std::runtime_error("FileAct payload of [" + std::to_string(payload.size()) +
                             "] bytes is too large for the length field");
  }
  std::string message{HEADER_MARK};
  message.append(LENGTH_DIGITS - length.size(), '0').append(length).append(fileActSignature(payload, key));
  message += payload;
  return message;
}

// The signature covers the payload alone, so the length digits need their own check against the
// real size. With 100 bytes of payload the message has 131 bytes, and 131 - 7 = 124 must equal the
// field. The header test comes first and keeps the fixed offsets within the message.
std::string_view checkFileAct(std::string_view message, std::string_view key) {
  if (!hasHeader(message)) throw std::runtime_error(NOT_AUTHENTICATED);
  const std::string_view payload = message.substr(HEADER_SIZE);
  if (!isSame(fileActSignature(payload, key), message.substr(SIGNATURE_OFFSET, SIGNATURE_SIZE))) {
    throw std::runtime_error(NOT_AUTHENTICATED);
  }
  const int length = StringUtil::ParseInt(std::string{message.substr(1, LENGTH_DIGITS)});
  // Compares by value although one side is signed, so a negative length cannot match.
  if (std::cmp_not_equal(length, message.size() - SIGNATURE_OFFSET)) {
    throw std::runtime_error("Incorrect message size specified in message");
  }
  return payload;
}

// Looks at the layout only and needs no key; neither the signature nor the length digits are
// examined. An empty payload gives false.
bool isStrictFormat(std::string_view message) {
  return hasHeader(message) && message.substr(HEADER_SIZE).starts_with('<') && message.ends_with('>');
}

}  // namespace Qirvo::Lau
