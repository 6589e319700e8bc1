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

  /// Appends what has arrived. False when nothing came within the wait, which may be 0.
  virtual bool read(std::string& bytes, std::chrono::milliseconds wait) = 0;
  /// Fails when the broker takes nothing for as long as its address's timeout.
  virtual void write(std::string_view bytes) = 0;
};

}  // namespace Qirvo::Client
