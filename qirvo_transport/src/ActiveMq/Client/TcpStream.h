#pragma once

#include <array>
#include <system_error>

#include "ActiveMq/Client/BrokerUri.h"
#include "ActiveMq/Client/Stream.h"

struct addrinfo;

namespace Qirvo::Client {

class TcpStream : public Stream {
 public:
  /// Connects to the first of the host's network addresses that accepts, waiting for each as long as the address's
  /// connect timeout.
  explicit TcpStream(const BrokerAddress& address);
  ~TcpStream() override { close(); }

  bool read(std::string& bytes, std::chrono::milliseconds wait) override;
  void write(std::string_view bytes) override;
  void established() override { m_EstablishBy = std::chrono::steady_clock::time_point::max(); }

 private:
  /// Leaves no socket open when it fails.
  std::error_code connect(const addrinfo& target, std::chrono::milliseconds wait);
  void close();
  bool becomesReady(short event, std::chrono::milliseconds wait) const;

  int m_Socket = -1;
  std::chrono::milliseconds m_WriteTimeout;
  /// No wait goes past it.
  std::chrono::steady_clock::time_point m_EstablishBy = std::chrono::steady_clock::time_point::max();
  std::array<char, 64 * 1024> m_Piece;
};

}  // namespace Qirvo::Client
