#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace Qirvo::Client {

/// Bytes to and from a broker. Failures, and the end of the stream, throw cms::CMSException.
class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual ~Stream() = default;

  /// Appends what has arrived. False when nothing came within the wait, which may be 0, or by the deadline below.
  virtual bool read(std::string& bytes, std::chrono::milliseconds wait) = 0;
  /// Fails when the broker takes nothing for as long as its address's timeout, or by the deadline below.
  virtual void write(std::string_view bytes) = 0;
  /// Until this is called, the TLS handshake and the broker's greeting share one deadline, the address's timeout after
  /// the TCP connection was made, so that a peer who sends a byte now and then cannot hold a connect; after it, the
  /// timeout bounds each silence, and a large message may take as long as it needs.
  virtual void established() = 0;
};

}  // namespace Qirvo::Client
