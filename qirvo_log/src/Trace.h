#pragma once

#include <ostream>

#include "FileOutputter.h"
#include "TraceLog.h"

/// Writes a line about progress or details to the calling thread's trace file:
///   QIRVO_DEBUG("Opening queue [" << name << "]");
/// The message is not evaluated while trace output is off, and nothing it throws reaches the caller.
#define QIRVO_DEBUG(message) QIRVO_WRITE_TRACE_LINE("DEBUG", message)

/// The same for a failure or a notable condition.
#define QIRVO_TRACE(message) QIRVO_WRITE_TRACE_LINE("TRACE", message)

#define QIRVO_WRITE_TRACE_LINE(level, message)                              \
  do {                                                                      \
    if (!::Qirvo::FileOutputter::wasTerminated()) {                         \
      try {                                                                 \
        ::Qirvo::TraceLine{}.stream << QIRVO_LINE_PREFIX(level) << message; \
      } catch (...) {                                                       \
      }                                                                     \
    }                                                                       \
  } while (false)

namespace Qirvo {

/// Ends and flushes a trace line, and keeps a failure or a number format from spilling into the next one.
struct TraceLine {
  std::ostream& stream = FileOutputter::getStream();

  ~TraceLine() {
    stream.clear();
    stream.flags(std::ios::dec);
    stream.put('\n').flush();
  }
};

}  // namespace Qirvo
