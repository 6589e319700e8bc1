#pragma once

#include <string>

#include "BaseExport.h"
#include "Xslt/ExtensionFunction.h"

namespace Qirvo {

/// url-get(url): the body of an http or https resource, in Base64. It follows redirections and verifies the server's
/// certificate. Any failure, also a status of 400 or more, throws std::runtime_error.
class QIRVO_BASE_API FunctionUrl : public ClonedFunction<FunctionUrl> {
 public:
  /// The PEM file with the client certificate and its key, and the key's password. Set them before transforming.
  static std::string SSLCertificateFileName;
  static std::string SSLCertificatePasswd;

  FunctionUrl();
  Result call(const Arguments& arguments) const override;
};

}  // namespace Qirvo
