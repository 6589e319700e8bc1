#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>
#include <string_view>

#include "SSL/Pkcs7Dialect.h"

namespace Qirvo {

/// The private key and the certificate of a PKCS#12 file. Thread-safe.
class Pkcs7Signer {
 public:
  /// Takes the file's content. Throws std::runtime_error when the password opens no key and certificate in it.
  Pkcs7Signer(std::string pkcs12, std::string password, const Pkcs7Dialect::Failures& failures);

  bool isLoadedFrom(std::string_view pkcs12, std::string_view password) const {
    return pkcs12 == m_Pkcs12 && password == m_Password;
  }

  /// Signed data in DER, with the content and the certificate attached.
  std::string sign(std::string_view content) const;

 private:
  OpenSsl::Pkcs7Ptr newSignedData() const;

  std::string m_Pkcs12;
  std::string m_Password;
  const Pkcs7Dialect::Failures& m_Failures;
  Handle<EVP_PKEY, EVP_PKEY_free> m_Key;
  Handle<X509, X509_free> m_Certificate;
};

}  // namespace Qirvo
