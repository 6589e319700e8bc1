#pragma once

#include <string>

#include "UtilsExport.h"

namespace Qirvo {

class QIRVO_UTILS_API Path {
 public:
  static inline const std::string PATH_SEPARATOR = "/";

  /// Joins the two with a separator, unless the folder already ends with one.
  static std::string Combine(const std::string& folder, const std::string& name);
  /// What follows the last separator; the whole path when there is none.
  static std::string GetFilename(const std::string& path);
};

}  // namespace Qirvo
