#pragma once

#include <string>

#include "LogExport.h"

namespace Qirvo {

/// A process-wide notebook that a program fills while it works and writes to its trace file when something fails.
/// Used by one thread at a time.
class QIRVO_LOG_API DumpContext {
 public:
  DumpContext() = delete;

  /// A name that is already present keeps its first value.
  static void Add(const std::string& name, const std::string& value);
  /// Traces the pairs in the order of their names, with passwords and keys masked.
  static void Dump();
  static void Clear();
  static void Terminate() { Clear(); }
};

}  // namespace Qirvo
