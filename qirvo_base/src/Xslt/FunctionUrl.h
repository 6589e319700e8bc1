#pragma once

#include <chrono>
#include <string>

#include "BaseExport.h"
#include "Xslt/ExtensionFunction.h"

namespace Qirvo {

/// url-get(url): the body of an http or https resource, in Base64. It follows redirections and verifies the server's
/// certificate. Any failure, also a status of 400 or more, a time-out passed or a body longer than a buffer may hold,
/// throws std::runtime_error.
class QIRVO_BASE_API FunctionUrl : public ClonedFunction<FunctionUrl> {
 public:
  /// The PEM file with the client certificate and its key, and the key's password. Set them before transforming.
  static std::string SSLCertificateFileName;
  static std::string SSLCertificatePasswd;
  /// How long a fetch may take to connect, and how long in all, redirections included.
  static std::chrono::milliseconds ConnectTimeout;
  static std::chrono::milliseconds TotalTimeout;

  FunctionUrl();
  Result call(const Arguments& arguments) const override;
};

}  // namespace Qirvo
