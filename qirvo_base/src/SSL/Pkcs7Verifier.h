#pragma once

#include <openssl/x509_vfy.h>

#include <string>
#include <string_view>

#include "ManagedBuffer.h"
#include "SSL/OpenSsl.h"

namespace Qirvo {

/// Checks signed data against a set of trusted certificates, and against no others. Thread-safe.
class Pkcs7Verifier {
 public:
  /// Takes the certificates as PEM text. Throws std::runtime_error when one of them is damaged.
  explicit Pkcs7Verifier(std::string trusted);

  bool isLoadedFrom(std::string_view trusted) const { return trusted == m_Trusted; }

  /// Writes the attached content, and then throws std::runtime_error unless there are signatures and all of them hold.
  void unpack(PKCS7& structure, ManagedBuffer& content) const;

 private:
  void verify(PKCS7& structure, PKCS7_SIGNER_INFO& signer, BIO& digests) const;

  std::string m_Trusted;
  Handle<X509_STORE, X509_STORE_free> m_Store;
};

}  // namespace Qirvo
