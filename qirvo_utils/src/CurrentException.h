#pragma once

#include <exception>
#include <string>

namespace Qirvo {

/// Inside a handler: the text of the exception being handled, or the given one when that is no std::exception.
inline std::string currentExceptionText(const char* unknown = "unknown error") {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return unknown;
  }
}

}  // namespace Qirvo
