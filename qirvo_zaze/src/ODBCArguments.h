#pragma once

#include <sqlext.h>

#include <cstdint>
#include <string>

namespace Qirvo {

/// A text as ODBC functions take it. They only read it, although their signatures do not say so.
inline SQLCHAR* sqlText(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }
inline SQLCHAR* sqlText(const std::string& text) { return sqlText(text.c_str()); }

/// A place for an ODBC function to write a text to.
inline SQLCHAR* sqlBuffer(char* buffer) { return reinterpret_cast<SQLCHAR*>(buffer); }

/// A number as the value of an attribute, which ODBC passes in place of a pointer.
inline SQLPOINTER sqlAttribute(std::uintptr_t value) {
  return reinterpret_cast<SQLPOINTER>(value);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace Qirvo
