#pragma once

#include <string>
#include <string_view>

#include "DatabaseExceptions.h"

namespace Qirvo {

/// What the driver has to say about the last call on a handle.
struct ODBCDiagnostics {
  /// Every record, each after the prefix.
  std::string text;
  /// That of the last record; 0 without one.
  int nativeError = 0;
  /// Whether the state of any record says that the connection is gone.
  bool showsLostConnection = false;

  static ODBCDiagnostics read(short handleType, void* handle, std::string_view recordPrefix);
  /// An error with the message, whose code is the SQLSTATE of the first record of a diagnostic text that read made.
  static DBErrorException failure(const std::string& message, std::string_view text,
                                  const NameValueCollection* additionalInfo = nullptr);
};

}  // namespace Qirvo
