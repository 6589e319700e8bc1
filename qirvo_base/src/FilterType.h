#pragma once

#include <string>
#include <string_view>

#include "BaseExport.h"

namespace Qirvo {

/// The kinds of filter and their names in configuration files. An unknown name or value throws
/// std::invalid_argument.
class QIRVO_BASE_API FilterType {
 public:
  enum FilterTypeEnum : int {
    MQ = 0,
    XSLT = 1,
    XSD = 2,
    BASE64 = 3,
    TEMPLATE = 4,
    SSL = 5,
    CHAIN = 6,
    P7M = 7,
    ZIP = 8,
    SWIFTFORMAT = 9,
  };
  enum FilterInputDataType : int { Xml = 0, Buffer = 1 };

  static FilterTypeEnum Parse(std::string_view name);
  static std::string ToString(FilterTypeEnum type);
  static std::string ToString(FilterInputDataType type);
};

}  // namespace Qirvo
