#pragma once

#include <ostream>
#include <string>

#include "LogExport.h"

namespace Qirvo {

/// The trace files: one for each thread, named <prefix>_<thread>.log and rotated by line count.
/// Thread-safe, and writing takes no lock. Write lines with the macros of Trace.h.
class QIRVO_LOG_API FileOutputter {
 public:
  FileOutputter() = delete;

  /// The calling thread's stream. Each call counts as one line. A file that cannot be written swallows its lines.
  static std::ostream& getStream();

  /// "Unnamed" at first. A thread keeps the prefix under which it wrote its first line.
  static void setLogPrefix(std::string prefix);
  /// A file is rotated once it holds this many lines and two more; never when 0.
  static void setLogMaxLines(unsigned long lines);
  /// Rotation cycles through this many files, _1.log and onwards; with 0 it rewinds the same file.
  static void setLogMaxExtraFiles(unsigned long files);

  /// While true, no trace lines are written.
  static bool wasTerminated();
  static void setTerminated(bool terminated);
};

}  // namespace Qirvo
