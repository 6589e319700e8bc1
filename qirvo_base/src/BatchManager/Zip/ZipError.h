#pragma once

#include <minizip/unzip.h>

#include <stdexcept>
#include <string>

#include "NameTable.h"

namespace Qirvo {

/// Why an archive could not be read or written, worded to stand between the brackets of a storage's own text.
class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;

  /// Throws unless the result of a zlib or minizip call is a success.
  static void check(int result) {
    static constexpr Named<int> REASONS[] = {{UNZ_CRCERROR, "wrong checksum"}, {Z_MEM_ERROR, "out of memory"}};
    if (result >= 0) return;
    const std::string reason{nameOf(REASONS, result).value_or("the archive is damaged or truncated")};
    throw ZipError{std::to_string(result) + " : " + reason};
  }
};

}  // namespace Qirvo
