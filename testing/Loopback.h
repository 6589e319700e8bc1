#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stop_token>
#include <thread>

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

/// How one direction of a relay goes: a piece of at most so many bytes at a time, with a pause after each.
struct Pace {
  std::size_t piece = 64 * 1024;
  std::chrono::milliseconds pause{0};
};

/// Passes each TCP connection that it accepts on to a port of 127.0.0.1, as a slow link would. Its threads end when it
/// is destroyed.
class SlowRelay {
 public:
  SlowRelay(int targetPort, Pace toClient, Pace toTarget = {});
  SlowRelay(const SlowRelay&) = delete;
  SlowRelay& operator=(const SlowRelay&) = delete;
  ~SlowRelay();

  int port() const { return m_Listener.port(); }
  /// The bytes passed on to its clients so far.
  std::size_t delivered() const { return m_Delivered; }

 private:
  struct Link;
  void serve(const std::stop_token& stop);

  LoopbackSocket m_Listener;
  int m_Target;
  Pace m_ToClient;
  Pace m_ToTarget;
  std::atomic<std::size_t> m_Delivered = 0;
  std::jthread m_Server;
};

/// A TCP port for a server that may be stopped and started again. It lies below the range that the kernel gives to
/// clients, and no other test program gets it while this one runs.
int reservePort();

}  // namespace Qirvo::Testing
