/*
 * Carries plain bytes over a non-blocking TCP socket and bounds its waits with poll. Construction
 * resolves the host, tries its addresses in turn and then starts the deadline that becomesReady
 * applies to reads and writes until established() lifts it. Reads wait before they receive,
 * whereas writes send first and wait only when the kernel takes no more.
 */
#include "ActiveMq/Client/TcpStream.h"

#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "ActiveMq/Cms/CMSException.h"
#include "Handle.h"

namespace Qirvo::Client {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

Handle<addrinfo, freeaddrinfo> resolve(const BrokerAddress& address) {
  // The port must be a number, since no service name is looked up. Naming the socket type keeps an
  // address from being listed once for each type.
  const addrinfo hints{.ai_flags = AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
  addrinfo* found = nullptr;
  if (const int error = getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found)) {
    throw cms::CMSException(gai_strerror(error));
  }
  return Handle<addrinfo, freeaddrinfo>{found};
}

void enable(int socket, int level, int option) {
  const int on = 1;
  setsockopt(socket, level, option, &on, sizeof on);
}

/// After a failed read or write: returns only if trying again makes sense.
void throwUnlessTransient() {
  // Reads errno, so no other call may come between the failed one and this.
  if (errno != EAGAIN && errno != EINTR) throw cms::CMSException(std::generic_category().message(errno));
}

}  // namespace

TcpStream::TcpStream(const BrokerAddress& address) : m_WriteTimeout(address.timeout) {
  const auto targets = resolve(address);
  std::error_code error;
  for (const addrinfo* target = targets.get(); target; target = target->ai_next) {
    error = connect(*target, address.connectTimeout);
    if (!error) {
      // Set only now, so that the attempts above are bounded by the connect timeout alone.
      m_EstablishBy = steady_clock::now() + address.timeout;
      return;
    }
  }
  // With several addresses, this is the error of the last one tried.
  throw cms::CMSException(error.message());
}

bool TcpStream::read(std::string& bytes, milliseconds wait) {
  // A wake-up without data starts a new wait of full length, which m_EstablishBy still caps.
  while (becomesReady(POLLIN, wait)) {
    const ssize_t size = recv(m_Socket, m_Piece.data(), m_Piece.size(), 0);
    if (size == 0) throw cms::CMSException("The broker closed the connection");
    if (size > 0) {
      bytes.append(m_Piece.data(), size);
      return true;
    }
    throwUnlessTransient();
  }
  return false;
}

void TcpStream::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL a connection closed by the peer would raise SIGPIPE, which ends the
    // process by default, instead of setting errno.
    if (const ssize_t size = send(m_Socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); size >= 0) {
      bytes.remove_prefix(size);
      continue;
    }
    throwUnlessTransient();
    // Each wait starts afresh, so the timeout bounds a stall and not the whole write.
    if (!becomesReady(POLLOUT, m_WriteTimeout)) throw cms::CMSException("The broker takes no more data");
  }
}

std::error_code TcpStream::connect(const addrinfo& target, milliseconds wait) {
  m_Socket = socket(target.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Stands if the wait runs out. Otherwise getsockopt replaces it with the outcome of the
  // connection, 0 for success.
  int error = ETIMEDOUT;
  if (m_Socket < 0 || (::connect(m_Socket, target.ai_addr, target.ai_addrlen) != 0 && errno != EINPROGRESS)) {
    error = errno;
  } else if (socklen_t size = sizeof error; becomesReady(POLLOUT, wait)) {
    getsockopt(m_Socket, SOL_SOCKET, SO_ERROR, &error, &size);
  }

  if (error == 0) {
    enable(m_Socket, IPPROTO_TCP, TCP_NODELAY);
    enable(m_Socket, SOL_SOCKET, SO_KEEPALIVE);
  } else {
    close();
  }
  return {error, std::generic_category()};
}

void TcpStream::close() {
  // Forgets the descriptor as it closes it, so that a second call cannot close a number that the
  // process has since reused.
  if (m_Socket >= 0) ::close(std::exchange(m_Socket, -1));
}

// Past the deadline nothing more is taken, even what has arrived: a peer that keeps sending cannot hold a connect
// either.
bool TcpStream::becomesReady(short event, milliseconds wait) const {
  const auto start = steady_clock::now();
  if (start >= m_EstablishBy) return false;
  const auto deadline = std::min(start + wait, m_EstablishBy);
  pollfd watched{m_Socket, event};
  for (;;) {
    // Rounded up, because 0.4 ms cut to 0 would end the wait before the deadline.
    const auto left = std::chrono::ceil<milliseconds>(deadline - steady_clock::now());
    // poll takes a negative limit as no limit, so a deadline just passed must become 0.
    const auto limit = std::clamp<milliseconds::rep>(left.count(), 0, std::numeric_limits<int>::max());
    const int ready = poll(&watched, 1, static_cast<int>(limit));
    // A signal resumes the wait with the time left. An error on the socket also counts as ready,
    // and the caller's next call on the socket reports it.
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

}  // namespace Qirvo::Client
