/*
 * Computes SHA-256 and MD5 digests and HMAC-SHA-256 codes through OpenSSL and turns them into
 * Base64 or hexadecimal text. The overloads that take text pass its bytes to the pointer forms,
 * and those that take an encoding first compute the raw bytes and then hand them to encode.
 * Nothing is kept between calls, and a failure reported by OpenSSL becomes a std::runtime_error.
 */
#include "SSL/HMAC.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

#include "Base64.h"
#include "Narrow.h"

namespace Qirvo {
namespace {

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

HMAC::Digest digestOf(const EVP_MD* algorithm, const unsigned char* bytes, std::size_t size) {
  // EVP_Digest is not told the size of the buffer, so it must fit the algorithm beforehand: 32
  // bytes for SHA-256, 16 for MD5.
  HMAC::Digest digest(EVP_MD_get_size(algorithm));
  if (EVP_Digest(bytes, size, digest.data(), nullptr, algorithm, nullptr) != 1) {
    throw std::runtime_error("Unable to compute the digest");
  }
  return digest;
}

std::string toHex(const HMAC::Digest& digest, std::string_view digits) {
  std::string text;
  text.reserve(2 * digest.size());
  // The high half of the byte comes first: 175 gives 175 / 16 = 10 and 175 % 16 = 15, written "af"
  // with the lower-case digits.
  for (const unsigned char byte : digest) text.append({digits[byte / 16], digits[byte % 16]});
  return text;
}

}  // namespace

HMAC::Digest HMAC::Sha256(const unsigned char* bytes, std::size_t size) { return digestOf(EVP_sha256(), bytes, size); }

std::string HMAC::Sha256(const unsigned char* bytes, std::size_t size, digest_encoding encoding) {
  return encode(Sha256(bytes, size), encoding);
}

std::string HMAC::Sha256(std::string_view bytes, digest_encoding encoding) {
  return Sha256(bytesOf(bytes), bytes.size(), encoding);
}

HMAC::Digest HMAC::HMAC_Sha256Gen(const unsigned char* message, std::size_t messageSize, const unsigned char* key,
                                  std::size_t keySize) {
  // Sized before the call, which writes all 32 bytes into it. The call needs its leading "::"
  // because the class HMAC hides OpenSSL's function of that name here.
  Digest code(EVP_MD_get_size(EVP_sha256()));
  // To OpenSSL a null key is no key at all, rather than the empty one.
  if (!::HMAC(EVP_sha256(), key ? key : bytesOf(""), narrow<int>(keySize), message, messageSize, code.data(),
              nullptr)) {
    throw std::runtime_error("Unable to compute the message authentication code");
  }
  return code;
}

HMAC::Digest HMAC::HMAC_Sha256Gen(std::string_view message, std::string_view key) {
  return HMAC_Sha256Gen(bytesOf(message), message.size(), bytesOf(key), key.size());
}

std::string HMAC::HMAC_Sha256Gen(const unsigned char* message, std::size_t messageSize, const unsigned char* key,
                                 std::size_t keySize, digest_encoding encoding) {
  return encode(HMAC_Sha256Gen(message, messageSize, key, keySize), encoding);
}

std::string HMAC::HMAC_Sha256Gen(std::string_view message, std::string_view key, digest_encoding encoding) {
  return encode(HMAC_Sha256Gen(message, key), encoding);
}

std::string HMAC::encode(const Digest& digest, digest_encoding encoding) {
  // An enum can hold a number outside its enumerators, such as 3 after a cast; that matches no
  // case and reaches the throw below.
  switch (encoding) {
    case BASE64: return Base64::encode(digest.data(), digest.size());
    case HEX_LOWER: return toHex(digest, "0123456789abcdef");
    case HEX_UPPER: return toHex(digest, "0123456789ABCDEF");
  }
  throw std::runtime_error("Invalid encoding");
}

std::string Md5Hex(std::string_view bytes) {
  return HMAC::encode(digestOf(EVP_md5(), bytesOf(bytes), bytes.size()), HMAC::HEX_LOWER);
}

}  // namespace Qirvo
