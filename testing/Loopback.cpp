#include "Loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <system_error>

namespace Qirvo::Testing {
namespace {

/// A socket bound to that port, where 0 is any; -1 when the port is taken.
int bindTo(int type, int port) {
  const int descriptor = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "socket");
  const sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}};
  if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return descriptor;
  close(descriptor);
  return -1;
}

}  // namespace

LoopbackSocket::LoopbackSocket(int type) : m_Descriptor(bindTo(type, 0)) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (getsockname(m_Descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "No loopback port");
  }
  m_Port = ntohs(address.sin_port);
}

LoopbackSocket::~LoopbackSocket() { close(m_Descriptor); }

int reservePort() {
  std::random_device random;
  for (;;) {
    const int port = std::uniform_int_distribution{20000, 32000}(random);
    // The UDP port of the same number stays bound until the program ends, as the sign that this one is spoken for.
    if (bindTo(SOCK_DGRAM, port) < 0) continue;
    if (const int probe = bindTo(SOCK_STREAM, port); probe >= 0) {
      close(probe);
      return port;
    }
  }
}

}  // namespace Qirvo::Testing
