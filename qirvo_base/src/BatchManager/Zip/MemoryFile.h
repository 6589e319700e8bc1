#pragma once

#include <minizip/ioapi.h>

#include <cstddef>
#include <string>

namespace Qirvo {

/// Bytes that minizip reads or writes as if they were a file.
struct MemoryFile {
  /// For unzOpen2_64 and zipOpen2_64, which take this object's address in place of a path.
  static zlib_filefunc64_def functions();

  std::string bytes;
  std::size_t position = 0;
};

}  // namespace Qirvo
