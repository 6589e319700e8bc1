#pragma once

#include <string>
#include <string_view>

#include "NameValueCollection.h"
#include "UtilsExport.h"

namespace Qirvo {

/// Keeps passwords and keys out of trace lines, events and exception texts.
class QIRVO_UTILS_API Secrets {
 public:
  static constexpr std::string_view MASK = "****";

  /// True for a name that holds "passw", "pwd" or "laukey", in any case.
  static bool IsSecretName(std::string_view name);

  /// The text with every password inside it masked: "scheme://user:password@host", and options with a secret name
  /// as URIs ("?password=...") and connection strings (";PWD=...") write them.
  static std::string Masked(std::string_view text);
  /// The mask when the name is secret, else the value with the passwords inside it masked.
  static std::string Masked(std::string_view name, std::string_view value);
  static NameValueCollection Masked(const NameValueCollection& values);
};

}  // namespace Qirvo
