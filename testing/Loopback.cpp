/*
 * Provides loopback sockets, reserves ports, and relays TCP connections to another loopback port
 * in small, delayed pieces. The relay's server thread accepts clients and gives each a connection
 * to the target and two threads running pass(), one for each direction. Their waits watch a stop
 * token, so destroying the relay ends them without help from either peer.
 */
#include "Loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

/// How often a waiting relay thread looks whether it should stop.
constexpr int SLICE_MS = 50;

class Socket {
 public:
  explicit Socket(int descriptor) : m_Descriptor(descriptor) {}
  // Leaves -1 behind, so that only the new owner closes the descriptor.
  Socket(Socket&& other) noexcept : m_Descriptor(std::exchange(other.m_Descriptor, -1)) {}
  Socket& operator=(Socket&&) = delete;
  ~Socket() {
    if (m_Descriptor >= 0) close(m_Descriptor);
  }
  int get() const { return m_Descriptor; }

 private:
  int m_Descriptor;
};

/// False when the port takes no connection.
bool connectTo(const Socket& connecting, int port) {
  const sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}};
  return connect(connecting.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

/// False when told to stop first.
bool becomesReady(const std::stop_token& stop, int descriptor, short event) {
  pollfd watched{descriptor, event};
  while (!stop.stop_requested()) {
    // poll also reports a hang-up or an error as ready; the caller's next recv or send then finds
    // out which.
    if (poll(&watched, 1, SLICE_MS) > 0) return true;
  }
  return false;
}

bool sendAll(const std::stop_token& stop, int to, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_DONTWAIT keeps a full buffer from blocking past a stop request, and MSG_NOSIGNAL makes a
    // vanished peer an error instead of a SIGPIPE. Of 100 bytes, a send may take 40; the loop then
    // goes on with the other 60.
    if (const ssize_t size = send(to, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL); size > 0) {
      bytes.remove_prefix(size);
    } else if ((errno != EAGAIN && errno != EINTR) || !becomesReady(stop, to, POLLOUT)) {
      return false;
    }
  }
  return true;
}

void pauseFor(const std::stop_token& stop, std::chrono::milliseconds length) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock{mutex};
  // The predicate is never true, so the wait lasts the full length unless a stop request cuts it
  // short.
  woken.wait_for(lock, stop, length, [] { return false; });
}

/// Passes the end of the stream on too, so that each side sees the other leave.
void pass(const std::stop_token& stop, int from, int to, Pace pace, std::atomic<std::size_t>* count) {
  std::string piece(pace.piece, '\0');
  while (becomesReady(stop, from, POLLIN)) {
    const ssize_t size = recv(from, piece.data(), piece.size(), MSG_DONTWAIT);
    if (size < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // A size of 0 means that the sender has finished; a negative one here is a real error, as the
    // passing ones were retried above.
    if (size <= 0 || !sendAll(stop, to, {piece.data(), static_cast<std::size_t>(size)})) break;
    if (count) *count += static_cast<std::size_t>(size);
    pauseFor(stop, pace.pause);
  }
  // Closes only the sending half, so the opposite direction can still deliver what is under way.
  shutdown(to, SHUT_WR);
}

}  // namespace

LoopbackSocket::LoopbackSocket(int type) : m_Descriptor(bindTo(type, 0)) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  // Port 0 let the system choose, so the number has to be asked for. If binding failed, the
  // descriptor is -1 and this call fails as well.
  if (getsockname(m_Descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "No loopback port");
  }
  m_Port = ntohs(address.sin_port);
}

LoopbackSocket::~LoopbackSocket() { close(m_Descriptor); }

int reservePort() {
  std::random_device random;
  for (;;) {
    // Both ends are included. The range lies below the one from which Linux by default takes ports
    // for outgoing connections.
    const int port = std::uniform_int_distribution{20000, 32000}(random);
    // The UDP port of the same number stays bound until the program ends, as the sign that this one is spoken for.
    if (bindTo(SOCK_DGRAM, port) < 0) continue;
    // Tries whether TCP has the port free too, then lets it go for the caller to bind. If not, the
    // UDP socket stays open and another number is drawn.
    if (const int probe = bindTo(SOCK_STREAM, port); probe >= 0) {
      close(probe);
      return port;
    }
  }
}

struct SlowRelay::Link {
  Socket client, target;
  // Declared after the sockets and therefore destroyed first: each jthread is told to stop and
  // joined before the descriptors it uses are closed.
  std::jthread toTarget, toClient;
};

SlowRelay::SlowRelay(int targetPort, Pace toClient, Pace toTarget)
    : m_Listener(SOCK_STREAM), m_Target(targetPort), m_ToClient(toClient), m_ToTarget(toTarget) {
  // Listening starts before the thread does, so a client can connect as soon as the constructor
  // returns.
  if (listen(m_Listener.descriptor(), 8) != 0) throw std::system_error(errno, std::generic_category(), "listen");
  m_Server = std::jthread{[this](const std::stop_token& stop) { serve(stop); }};
}

SlowRelay::~SlowRelay() = default;

void SlowRelay::serve(const std::stop_token& stop) {
  // Links stay here until serve() returns, even when their streams have ended; leaving the
  // function stops and joins their threads.
  std::list<Link> links;
  while (becomesReady(stop, m_Listener.descriptor(), POLLIN)) {
    Socket client{accept4(m_Listener.descriptor(), nullptr, nullptr, SOCK_CLOEXEC)};
    Socket target{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    // Both sockets close at the end of this round, so a client whose target refuses sees its
    // connection end.
    if (client.get() < 0 || !connectTo(target, m_Target)) continue;
    Link& link = links.emplace_back(std::move(client), std::move(target));
    link.toTarget = std::jthread{pass, link.client.get(), link.target.get(), m_ToTarget, nullptr};
    // Only this direction is counted, so m_Delivered holds the bytes passed on to clients, over
    // all links.
    link.toClient = std::jthread{pass, link.target.get(), link.client.get(), m_ToClient, &m_Delivered};
  }
}

}  // namespace Qirvo::Testing
