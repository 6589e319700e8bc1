#pragma once

#include <string>

namespace Qirvo::Client {

struct TlsSettings {
  /// A PEM file of the certificates to trust; empty for those of the system.
  std::string trustedCertificates;
  /// An OpenSSL cipher list, which may also name TLS 1.3 suites; empty for the defaults.
  std::string ciphers;
  /// The host name or IP address that the broker's certificate must hold; empty for the host connected to.
  std::string peerName;

  bool operator==(const TlsSettings&) const = default;
};

}  // namespace Qirvo::Client
