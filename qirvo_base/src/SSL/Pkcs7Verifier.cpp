/*
 * Turns PEM text into a store of trusted certificates and checks PKCS#7 structures against it. The
 * content is read through a chain of digest streams, which compute their values only as the bytes
 * pass, so it must be read to the end before a signature can be checked. The signers are then
 * checked one by one against those digests, and the first that fails ends the work with an
 * exception.
 */
#include "SSL/Pkcs7Verifier.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <utility>

#include "TraceAndThrow.h"

namespace Qirvo {
namespace {

using OpenSsl::check;

constexpr char BAD_TRUST[] = "Error while reading the trusted certificates : [";
constexpr char BAD_SIGNATURE[] = "Error\twhile verify data with code : [";
constexpr char NO_SIGNATURE[] = "There are no signatures on this data ";

// Frees the entries as well as the stack, in the one-argument form that Handle takes.
void freeEntries(STACK_OF(X509_INFO) * entries) { sk_X509_INFO_pop_free(entries, X509_INFO_free); }

}  // namespace

Pkcs7Verifier::Pkcs7Verifier(std::string trusted) : m_Trusted(std::move(trusted)), m_Store(X509_STORE_new()) {
  const Handle<STACK_OF(X509_INFO), freeEntries> entries{
      PEM_X509_INFO_read_bio(OpenSsl::readerOf(m_Trusted).get(), nullptr, OpenSsl::noPassword, nullptr)};
  check(m_Store && entries, BAD_TRUST);
  for (int i = 0; i < sk_X509_INFO_num(entries.get()); ++i) {
    X509* certificate = sk_X509_INFO_value(entries.get(), i)->x509;
    // An entry may hold something other than a certificate, such as a key, and is then skipped.
    // The store takes its own reference, so the entries can be freed when the constructor ends.
    check(!certificate || X509_STORE_add_cert(m_Store.get(), certificate), BAD_TRUST);
  }
  // A listed certificate is trusted whether or not it is a root, and a signer's need not be one for e-mail.
  X509_STORE_set_flags(m_Store.get(), X509_V_FLAG_PARTIAL_CHAIN);
  X509_STORE_set_purpose(m_Store.get(), X509_PURPOSE_ANY);
}

void Pkcs7Verifier::unpack(PKCS7& structure, ManagedBuffer& content) const {
  const bool isSigned = PKCS7_type_is_signed(&structure);
  // Plain data passes this test when it has content, but it has no list of signers: the count
  // below is then -1 and it is refused there.
  if (!isSigned && !(PKCS7_type_is_data(&structure) && structure.d.data)) QIRVO_TRACE_AND_THROW(NO_SIGNATURE);
  if (PKCS7_is_detached(&structure)) QIRVO_TRACE_AND_THROW("PKCS7 is detached and we don't suport this for the moment");

  const OpenSsl::BioPtr digests{PKCS7_dataInit(&structure, nullptr)};
  check(digests != nullptr, BAD_SIGNATURE);
  content.copyFrom(OpenSsl::ReadDataFromBIO(*digests));

  const STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(&structure);
  const int count = sk_PKCS7_SIGNER_INFO_num(signers);
  if (count < 1) QIRVO_TRACE_AND_THROW(NO_SIGNATURE);
  for (int i = 0; i < count; ++i) verify(structure, *sk_PKCS7_SIGNER_INFO_value(signers, i), *digests);
}

void Pkcs7Verifier::verify(PKCS7& structure, PKCS7_SIGNER_INFO& signer, BIO& digests) const {
  const Handle<X509_STORE_CTX, X509_STORE_CTX_free> chain{X509_STORE_CTX_new()};
  check(chain != nullptr, BAD_SIGNATURE);
  // The result can be negative as well as zero on failure, so only a positive one counts as
  // success.
  if (PKCS7_dataVerify(m_Store.get(), chain.get(), &digests, &structure, &signer) > 0) return;

  // Fetched even when the chain's error replaces it, because that also empties the queue. A chain
  // error says more, for example that a certificate has expired; without one, the signature itself
  // failed and the library's text stands.
  std::string reason = OpenSsl::lastError();
  const int chainError = X509_STORE_CTX_get_error(chain.get());
  if (chainError != X509_V_OK) reason = X509_verify_cert_error_string(chainError);
  QIRVO_TRACE_AND_THROW(BAD_SIGNATURE + reason + "]");
}

}  // namespace Qirvo
