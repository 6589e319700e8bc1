#pragma once

namespace Qirvo::Testing {

/// A socket bound to a free port of 127.0.0.1.
class LoopbackSocket {
 public:
  /// The type is SOCK_STREAM or SOCK_DGRAM.
  explicit LoopbackSocket(int type);
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;
  ~LoopbackSocket();

  int descriptor() const { return m_Descriptor; }
  int port() const { return m_Port; }

 private:
  int m_Descriptor;
  int m_Port = 0;
};

/// A TCP port for a server that may be stopped and started again. It lies below the range that the kernel gives to
/// clients, and no other test program gets it while this one runs.
int reservePort();

}  // namespace Qirvo::Testing
