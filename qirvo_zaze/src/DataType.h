#pragma once

#include <string>

#include "ZazeExport.h"

namespace Qirvo {

/// The kinds of value that parameters and result columns hold.
class QIRVO_ZAZE_API DataType {
 public:
  enum DATA_TYPE : int {
    CHAR_TYPE = 1,
    DATE_TYPE = 2,  ///< carried as text
    TIMESTAMP_TYPE = 3,
    SHORTINT_TYPE = 4,
    LONGINT_TYPE = 5,
    NUMBER_TYPE = 6,  ///< no parameter or column holds one
    LARGE_CHAR_TYPE = 7,
    BINARY = 8,
    ARRAY = 10,  ///< of texts; only for parameters
  };

  /// "undefined data type" for ARRAY and for any value without a name.
  static std::string ToString(DATA_TYPE type);
};

}  // namespace Qirvo
