/*
 * Runs a TLS client on two memory buffers, with the TCP stream doing the network work. Ciphertext
 * from the broker enters the read buffer through feed(), and what OpenSSL produces gathers in the
 * write buffer until flush() sends it. Handshake and read repeat their OpenSSL call until it
 * succeeds or feed() gets no input in time. Trust, ciphers and the expected name are set before
 * the handshake, which enforces them.
 */
#include "ActiveMq/Client/TlsStream.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <string>

#include "ActiveMq/Cms/CMSException.h"
#include "Narrow.h"

namespace Qirvo::Client {
namespace {

constexpr std::size_t RECORD_SIZE = 16 * 1024;

// The queue log publisher sends its last events while the process exits, so OpenSSL must not clean up before that.
[[maybe_unused]] const int KEPT_THROUGH_EXIT = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);

// Takes the newest entry of OpenSSL's error queue as the reason and empties the queue, so that a
// later failure does not report it again.
[[noreturn]] void fail(const std::string& what) {
  const char* reason = ERR_reason_error_string(ERR_peek_last_error());
  ERR_clear_error();
  throw cms::CMSException(reason ? what + ": " + reason : what);
}

void trust(SSL_CTX* context, const std::string& file) {
  if (!(file.empty() ? SSL_CTX_set_default_verify_paths(context) : SSL_CTX_load_verify_file(context, file.c_str()))) {
    fail("Unable to read the trusted certificates [" + file + "]");
  }
  // By default a client completes the handshake even if the certificate does not verify.
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
}

/// OpenSSL keeps one list for TLS 1.3 and one for earlier versions. A version of which nothing is named is ruled out,
/// or its defaults would apply.
void restrictCiphers(SSL_CTX* context, const std::string& ciphers) {
  // Both calls get the whole list, and each fails if it finds nothing of its own kind. With only
  // "TLS_AES_128_GCM_SHA256", the first fails and the second succeeds, so the minimum becomes TLS
  // 1.3.
  const bool namesEarlier = SSL_CTX_set_cipher_list(context, ciphers.c_str());
  const bool namesTls13 = SSL_CTX_set_ciphersuites(context, ciphers.c_str());
  if (!namesEarlier && !namesTls13) fail("No usable cipher in [" + ciphers + "]");
  if (!namesEarlier) SSL_CTX_set_min_proto_version(context, TLS1_3_VERSION);
  if (!namesTls13) SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION);
}

void expectPeer(SSL* tls, std::string name) {
  // Succeeds only for an IP address, which is then matched against the certificate's addresses. No
  // server name is sent in that case, as the TLS extension takes host names only.
  if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), name.c_str())) return;
  if (!SSL_set1_host(tls, name.c_str()) ||
      !SSL_ctrl(tls, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, name.data())) {
    fail("Invalid peer name [" + name + "]");
  }
}

Handle<SSL, SSL_free> newClient(const BrokerAddress& address, const TlsSettings& settings) {
  // SSL_new takes its own reference, so the context may be released on return.
  const Handle<SSL_CTX, SSL_CTX_free> context{SSL_CTX_new(TLS_client_method())};
  if (!context) fail("Unable to set up TLS");
  SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
  // A renegotiation could make SSL_write wait for input, which write() would treat as fatal.
  SSL_CTX_set_options(context.get(), SSL_OP_NO_RENEGOTIATION);
  trust(context.get(), settings.trustedCertificates);
  if (!settings.ciphers.empty()) restrictCiphers(context.get(), settings.ciphers);

  Handle<SSL, SSL_free> tls{SSL_new(context.get())};
  if (!tls) fail("Unable to set up TLS");
  // The first buffer is for reading, the second for writing, and the SSL object owns both. An
  // empty one makes OpenSSL ask for more input instead of seeing the end of the stream.
  SSL_set_bio(tls.get(), BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
  expectPeer(tls.get(), settings.peerName.empty() ? address.host : settings.peerName);
  return tls;
}

}  // namespace

// m_Tls is declared before m_Tcp, so bad settings fail before any connection is made.
TlsStream::TlsStream(const BrokerAddress& address, const TlsSettings& settings)
    : m_Tls(newClient(address, settings)), m_Tcp(address) {
  handshake(address.timeout);
  // An anonymous cipher passes the verification by presenting nothing to verify.
  if (!SSL_get0_peer_certificate(m_Tls.get())) fail("The broker presented no certificate");
}

bool TlsStream::read(std::string& bytes, std::chrono::milliseconds wait) {
  std::array<char, RECORD_SIZE> record;
  for (;;) {
    ERR_clear_error();
    // Tried before the socket: one TCP read may have brought several records, and poll knows
    // nothing of those already in the buffer.
    const int result = SSL_read(m_Tls.get(), record.data(), record.size());
    if (result > 0) {
      bytes.append(record.data(), result);
      return true;
    }
    if (!feed(result, wait)) return false;
  }
}

void TlsStream::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // One record at a time keeps the write buffer small: 40,000 bytes go out as 16,384, 16,384 and
    // 7,232.
    const int written = SSL_write(m_Tls.get(), bytes.data(), narrow<int>(std::min(bytes.size(), RECORD_SIZE)));
    if (written <= 0) fail("TLS failed");
    bytes.remove_prefix(written);
    flush();
  }
}

void TlsStream::handshake(std::chrono::milliseconds timeout) {
  for (;;) {
    // An old entry, such as that of a refused half of the cipher list, would make SSL_get_error in
    // feed() report a failure where only input is lacking.
    ERR_clear_error();
    const int result = SSL_connect(m_Tls.get());
    // The client's last handshake message may still be in the write buffer.
    if (result == 1) return flush();
    if (!feed(result, timeout)) {
      fail("The broker did not finish the TLS handshake within " + std::to_string(timeout.count()) + " ms");
    }
  }
}

bool TlsStream::feed(int result, std::chrono::milliseconds wait) {
  // Anything but a lack of input ends here, an orderly close by the broker included.
  if (SSL_get_error(m_Tls.get(), result) != SSL_ERROR_WANT_READ) {
    const long verdict = SSL_get_verify_result(m_Tls.get());
    fail(verdict == X509_V_OK ? "TLS failed"
                              : "TLS failed (" + std::string{X509_verify_cert_error_string(verdict)} + ")");
  }
  // Must come before the wait: the broker answers only what it has received, so unsent handshake
  // bytes would leave both sides waiting.
  flush();
  std::string encrypted;
  if (!m_Tcp.read(encrypted, wait)) return false;
  if (BIO_write(SSL_get_rbio(m_Tls.get()), encrypted.data(), narrow<int>(encrypted.size())) <= 0) fail("TLS failed");
  return true;
}

void TlsStream::flush() {
  BIO* output = SSL_get_wbio(m_Tls.get());
  char* encrypted = nullptr;
  const long size = BIO_get_mem_data(output, &encrypted);
  // The view points into the buffer itself, which may be reset only after the write. With nothing
  // pending the write does nothing.
  m_Tcp.write({encrypted, narrow<std::size_t>(size)});
  BIO_reset(output);
}

}  // namespace Qirvo::Client
