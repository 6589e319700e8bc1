#pragma once

#include <string>

#include "WSExport.h"

namespace QirvoWS {

/// The version record of this library.
class QIRVO_WS_API VersionInfo {
 public:
  VersionInfo() = delete;

  static std::string Name() { return "Qirvo WS lib"; }
  static std::string Id() { return {}; }
  static std::string Url() { return {}; }
  /// The time of day at which the library was built, as hh:mm:ss.
  static std::string BuildDate();
};

}  // namespace QirvoWS
