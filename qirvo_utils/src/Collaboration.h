#pragma once

#include <string>

#include "UtilsExport.h"

namespace Qirvo {

/// The identifiers that tie events, batches and messages together. Thread-safe.
class QIRVO_UTILS_API Collaboration {
 public:
  /// 26 characters, three groups of eight hexadecimal digits: the time; hashes of the thread and of the machine;
  /// a hash of thread and process, and a 16-bit counter.
  static std::string GenerateGuid();
  /// Stands for an identifier that is not set.
  static std::string EmptyGuid() { return "00000000-00000000-00000000"; }
  /// 12 digits: the local time of day and a counter.
  static std::string GenerateMsgID();

  /// The next GenerateGuid uses seed + 1 as its counter.
  static void setGuidSeed(unsigned int seed);
};

}  // namespace Qirvo
