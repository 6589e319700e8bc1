#pragma once

#include <string>

#include "BaseExport.h"

namespace Qirvo {

/// The version record of the base library.
class QIRVO_BASE_API VersionInfo {
 public:
  VersionInfo() = delete;

  static std::string Name();
  static std::string Id();
  static std::string Url();
  /// The time of day at which the library was built, as in 10:05:33.
  static std::string BuildDate();
};

}  // namespace Qirvo
