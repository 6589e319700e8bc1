#pragma once

#include <stdexcept>
#include <string>

#include "Trace.h"

/// Writes the text as a trace line of the calling file, and throws it as a std::runtime_error.
#define QIRVO_TRACE_AND_THROW(text)         \
  do {                                      \
    const std::string qirvoFailure{text};   \
    QIRVO_TRACE(qirvoFailure);              \
    throw std::runtime_error(qirvoFailure); \
  } while (false)
