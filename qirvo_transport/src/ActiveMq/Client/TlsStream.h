#pragma once

#include <openssl/ssl.h>

#include "ActiveMq/Client/TcpStream.h"
#include "ActiveMq/Client/TlsSettings.h"
#include "Handle.h"

namespace Qirvo::Client {

/// TLS 1.2 or later, with the broker's certificate and name verified. OpenSSL sees only memory buffers, so that all
/// waiting is the TCP stream's, and no write raises SIGPIPE.
class TlsStream : public Stream {
 public:
  TlsStream(const BrokerAddress& address, const TlsSettings& settings);

  bool read(std::string& bytes, std::chrono::milliseconds wait) override;
  void write(std::string_view bytes) override;
  void established() override { m_Tcp.established(); }

 private:
  /// Waits no longer than the TCP stream's deadline.
  void handshake(std::chrono::milliseconds timeout);
  /// After an operation that did not succeed: gets it more input. False when none came within the wait.
  bool feed(int result, std::chrono::milliseconds wait);
  void flush();

  Handle<SSL, SSL_free> m_Tls;
  TcpStream m_Tcp;
};

}  // namespace Qirvo::Client
