/*
 * Opens a PKCS#12 file once and then signs any number of contents with its key and certificate.
 * Each signing builds a fresh structure, passes the content through the library's digest stream,
 * completes the signature and writes the result as DER. Each step goes through check with a
 * failure text from the dialect.
 */
#include "SSL/Pkcs7Signer.h"

#include <openssl/pkcs12.h>

#include <utility>

#include "Narrow.h"

namespace Qirvo {

using OpenSsl::check;

Pkcs7Signer::Pkcs7Signer(std::string pkcs12, std::string password, const Pkcs7Dialect::Failures& failures)
    : m_Pkcs12(std::move(pkcs12)), m_Password(std::move(password)), m_Failures(failures) {
  // Reads the member, because the parameter of almost the same name has been moved from.
  const Handle<PKCS12, PKCS12_free> file{d2i_PKCS12_bio(OpenSsl::readerOf(m_Pkcs12).get(), nullptr)};
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  if (file && PKCS12_parse(file.get(), m_Password.c_str(), &key, &certificate, nullptr)) {
    m_Key.reset(key);
    m_Certificate.reset(certificate);
  }
  // Also catches a file that parses but lacks the key or the certificate.
  check(m_Key && m_Certificate, m_Failures.parse, m_Failures.parseEnd);
}

std::string Pkcs7Signer::sign(std::string_view content) const {
  const OpenSsl::Pkcs7Ptr structure = newSignedData();
  const OpenSsl::BioPtr writer{PKCS7_dataInit(structure.get(), nullptr)};
  check(writer != nullptr, m_Failures.start);
  const int size = narrow<int>(content.size());
  // Empty content needs no write, and its view may hold a null pointer.
  check(size == 0 || BIO_write(writer.get(), content.data(), size) == size, m_Failures.finish);
  check(PKCS7_dataFinal(structure.get(), writer.get()), m_Failures.finish);

  const OpenSsl::BioPtr der{BIO_new(BIO_s_mem())};
  check(der && i2d_PKCS7_bio(der.get(), structure.get()) > 0, m_Failures.write);
  return OpenSsl::ReadDataFromBIO(*der);
}

OpenSsl::Pkcs7Ptr Pkcs7Signer::newSignedData() const {
  OpenSsl::Pkcs7Ptr structure{PKCS7_new()};
  check(structure && PKCS7_set_type(structure.get(), NID_pkcs7_signed), m_Failures.setType);

  // Peers expect SHA-1.
  PKCS7_SIGNER_INFO* signer = PKCS7_add_signature(structure.get(), m_Certificate.get(), m_Key.get(), EVP_sha1());
  // With the content type as a signed attribute, PKCS7_dataFinal signs the attributes, to which it
  // adds the content's digest, and not the content directly.
  check(signer && PKCS7_add_attrib_content_type(signer, OBJ_nid2obj(NID_pkcs7_data)) &&
            PKCS7_add_certificate(structure.get(), m_Certificate.get()) &&
            PKCS7_content_new(structure.get(), NID_pkcs7_data),
        m_Failures.addSignature);
  return structure;
}

}  // namespace Qirvo
