#pragma once

#include <minizip/unzip.h>
#include <minizip/zip.h>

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

  /// The same for a call that deflates or writes an archive, which reads nothing that could be damaged.
  static void checkWriting(int result) {
    static constexpr Named<int> REASONS[] = {{Z_MEM_ERROR, "out of memory"},
                                             {Z_BUF_ERROR, "no room for the deflated bytes"},
                                             {Z_STREAM_ERROR, "zlib refused the deflate settings"},
                                             {ZIP_PARAMERROR, "minizip refused an argument"},
                                             {ZIP_ERRNO, "the archive could not be written"}};
    if (result >= 0) return;
    const std::string reason{nameOf(REASONS, result).value_or("zlib or minizip failed to write the archive")};
    throw ZipError{std::to_string(result) + " : " + reason};
  }
};

}  // namespace Qirvo
