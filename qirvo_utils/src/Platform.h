#pragma once

#include <string>

#include "UtilsExport.h"

namespace Qirvo {

/// The host this process runs on. Thread-safe; a failed lookup throws std::runtime_error.
class QIRVO_UTILS_API Platform {
 public:
  /// The formats that the platform exchanges end their lines this way on every operating system.
  static inline const std::string NEWLINE_SEPARATOR = "\r\n";

  /// The host name, read once.
  static std::string GetMachineName();
  static std::string GetUID() { return GetMachineName(); }
  /// CRC-16/ARC of the host name.
  static unsigned short GetUIDHash();

  /// The host's first IPv4 address, in dotted form.
  static std::string GetIp(const std::string& hostName);
  /// The name of the host with this dotted IPv4 address.
  static std::string GetName(const std::string& address);

  static std::string GetOSName() { return "LINUX"; }
  static std::string getNewLineSeparator() { return NEWLINE_SEPARATOR; }
};

}  // namespace Qirvo
