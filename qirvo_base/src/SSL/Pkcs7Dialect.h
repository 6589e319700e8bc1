#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "SSL/OpenSsl.h"

namespace Qirvo {

/// All that tells the two PKCS#7 filters apart when they turn bytes into bytes.
struct Pkcs7Dialect {
  static constexpr std::size_t LINE_LENGTH = 64;

  struct Properties {
    std::string_view certificateFile;
    std::string_view password;
    std::string_view passwordLabel;
    std::string_view trustedFile;
  };

  /// The text that comes before the library's own when a step of signing fails.
  struct Failures {
    std::string (*open)(const std::string& file);
    std::string_view parse;
    std::string_view parseEnd;  ///< comes after the library's text
    std::string_view setType;
    std::string_view addSignature;
    std::string_view start;
    std::string_view finish;
    std::string_view write;
  };

  Properties properties;
  Failures failures;
  /// Null when the text holds no structure.
  OpenSsl::Pkcs7Ptr (*read)(std::string_view text);
  /// Turns the Base64 lines of a structure, the last of them unterminated, into the message.
  std::string (*frame)(std::string lines);
};

}  // namespace Qirvo
