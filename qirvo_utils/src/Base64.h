#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "UtilsExport.h"

namespace Qirvo {

/// Base64 with the alphabet and padding of RFC 4648, without line breaks.
class QIRVO_UTILS_API Base64 {
 public:
  static std::string encode(std::string_view bytes);
  static std::string encode(const unsigned char* bytes, std::size_t size) { return encode(asText(bytes, size)); }

  /// Padding is optional and ends the decoding: whatever follows it is ignored. Any other character outside the
  /// alphabet, white space included, throws std::invalid_argument.
  static std::string decode(std::string_view text);
  static std::string decode(const unsigned char* text, std::size_t size) { return decode(asText(text, size)); }

  /// True when the length is a multiple of four and decode accepts the text.
  static bool isBase64(std::string_view text);

  static std::size_t encodedLength(std::string_view bytes) { return (bytes.size() + 2) / 3 * 4; }
  static std::size_t encodedLength(const unsigned char* bytes, std::size_t size) {
    return encodedLength(asText(bytes, size));
  }
  static std::size_t decodedLength(std::string_view text) { return decode(text).size(); }
  static std::size_t decodedLength(const unsigned char* text, std::size_t size) { return decode(text, size).size(); }

 private:
  static std::string_view asText(const unsigned char* bytes, std::size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
  }
};

}  // namespace Qirvo
