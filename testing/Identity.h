#pragma once

#include <string>
#include <vector>

#include "TemporaryFolder.h"

namespace Qirvo::Testing {

/// A new RSA key with its certificate, as files that the openssl program made and that vanish with this object.
class Identity {
 public:
  static constexpr char PASSWORD[] = "open sesame";

  /// Self-signed unless there is an issuer. With -1 days the certificate has expired.
  explicit Identity(const std::string& name, const Identity* issuer = nullptr, int days = 30);

  /// The paths of PEM files.
  std::string key() const { return m_Folder / "key.pem"; }
  std::string certificate() const { return m_Folder / "certificate.pem"; }
  /// Writes both to a PKCS#12 file under PASSWORD, with these further options of "openssl pkcs12", and gives its path.
  std::string pkcs12(const std::vector<std::string>& options = {}) const;

 private:
  TemporaryFolder m_Folder;
};

}  // namespace Qirvo::Testing
