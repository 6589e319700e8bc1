#pragma once

#include <cstddef>
#include <string>

#include "UtilsExport.h"

namespace Qirvo {

class QIRVO_UTILS_API TimeUtil {
 public:
  /// The current local time in a strftime format; the empty text when it needs more than `size` characters.
  static std::string Get(const std::string& format, std::size_t size);
  /// The same for a time in seconds since 1970-01-01 UTC.
  static std::string Get(const std::string& format, std::size_t size, const long long* time);

  /// The seconds from the first date to the second, both written in the format, of which %Y, %m, %d, %H, %M and %S
  /// are read. Daylight saving time is ignored. Dates of different length give 0.
  static double Compare(const std::string& first, const std::string& second, const std::string& format);
};

}  // namespace Qirvo
