#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "BaseExport.h"

namespace Qirvo {

/// SHA-256 digests and HMAC-SHA-256 codes, as their 32 bytes or as text. Thread-safe.
class QIRVO_BASE_API HMAC {
 public:
  using Digest = std::vector<unsigned char>;

  enum digest_encoding : int { BASE64 = 0, HEX_LOWER = 1, HEX_UPPER = 2 };

  static Digest Sha256(const unsigned char* bytes, std::size_t size);
  static std::string Sha256(const unsigned char* bytes, std::size_t size, digest_encoding encoding);
  static std::string Sha256(std::string_view bytes, digest_encoding encoding);

  /// The key may be empty.
  static Digest HMAC_Sha256Gen(const unsigned char* message, std::size_t messageSize, const unsigned char* key,
                               std::size_t keySize);
  static Digest HMAC_Sha256Gen(std::string_view message, std::string_view key);
  static std::string HMAC_Sha256Gen(const unsigned char* message, std::size_t messageSize, const unsigned char* key,
                                    std::size_t keySize, digest_encoding encoding);
  static std::string HMAC_Sha256Gen(std::string_view message, std::string_view key, digest_encoding encoding);

  /// Throws std::runtime_error for a value that names no encoding.
  static std::string encode(const Digest& digest, digest_encoding encoding);
};

/// The MD5 digest as 32 lower-case hexadecimal digits. For the library's own use.
std::string Md5Hex(std::string_view bytes);

}  // namespace Qirvo
