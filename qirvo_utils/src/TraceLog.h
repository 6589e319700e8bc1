#pragma once

#include <sstream>
#include <string_view>

#include "UtilsExport.h"

#define QIRVO_QUOTE(text) #text
#define QIRVO_QUOTE_VALUE(macro) QIRVO_QUOTE(macro)

/// The start of a diagnostic line written at this place of the source, as one string literal.
#define QIRVO_LINE_PREFIX(level) level " [" __FILE_NAME__ "] - " QIRVO_QUOTE_VALUE(__LINE__) " : "

/// Writes a diagnostic line to standard error and never throws. For the utilities library, which lies below the
/// trace files; everything else uses QIRVO_DEBUG and QIRVO_TRACE.
#define QIRVO_TRACE_LOG(message)                                      \
  do {                                                                \
    try {                                                             \
      std::ostringstream qirvoLine;                                   \
      qirvoLine << QIRVO_LINE_PREFIX("TRACE_LOG") << message << '\n'; \
      ::Qirvo::writeToStandardError(qirvoLine.view());                \
    } catch (...) {                                                   \
    }                                                                 \
  } while (false)

namespace Qirvo {

/// Writes the text in one piece, so that the lines of different threads do not mix.
QIRVO_UTILS_API void writeToStandardError(std::string_view text) noexcept;

/// Prints the line "Thread [<id>] creating <subject> keys..." to standard output, as each library does when loaded.
QIRVO_UTILS_API bool announceThreadKeys(const char* subject);

}  // namespace Qirvo
