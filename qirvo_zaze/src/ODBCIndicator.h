#pragma once

/// The number that ODBC keeps beside a bound value: its length in bytes, or one of these marks.
/// Repeated here so that the library's users need no ODBC header.
namespace Qirvo::ODBCIndicator {

using Value = long;

inline constexpr Value NULL_DATA = -1;
inline constexpr Value NUL_TERMINATED = -3;

}  // namespace Qirvo::ODBCIndicator
