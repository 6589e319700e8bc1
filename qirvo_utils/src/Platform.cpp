#include "Platform.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <array>
#include <boost/crc.hpp>
#include <cerrno>
#include <stdexcept>

#include "Handle.h"

namespace Qirvo {
namespace {

using HostText = std::array<char, NI_MAXHOST>;

void check(int error, const char* problem) {
  if (error != 0) throw std::runtime_error(std::string{problem} + " [" + problem + " [" + std::to_string(error) + "]]");
}

HostText readHostName() {
  HostText name{};
  check(gethostname(name.data(), name.size() - 1) == 0 ? 0 : errno, "Failed to get hostname");
  return name;
}

std::string describe(const sockaddr* address, int flags, const char* problem) {
  HostText text{};
  check(getnameinfo(address, sizeof(sockaddr_in), text.data(), NI_MAXHOST, nullptr, 0, flags), problem);
  return text.data();
}

}  // namespace

std::string Platform::GetMachineName() {
  // Not a std::string: events are still stamped while static objects are being destroyed.
  static const HostText name = readHostName();
  return name.data();
}

unsigned short Platform::GetUIDHash() {
  const std::string uid = GetUID();
  boost::crc_16_type crc;
  crc.process_bytes(uid.data(), uid.size());
  return static_cast<unsigned short>(crc.checksum());
}

std::string Platform::GetIp(const std::string& hostName) {
  constexpr auto problem = "Failed to get host by name";
  const addrinfo hints{.ai_family = AF_INET};
  addrinfo* found = nullptr;
  check(getaddrinfo(hostName.c_str(), nullptr, &hints, &found), problem);
  const Handle<addrinfo, freeaddrinfo> addresses{found};
  return describe(addresses->ai_addr, NI_NUMERICHOST, problem);
}

std::string Platform::GetName(const std::string& address) {
  constexpr auto problem = "Failed to get host by ip";
  sockaddr_in host{.sin_family = AF_INET};
  check(inet_pton(AF_INET, address.c_str(), &host.sin_addr) == 1 ? 0 : EINVAL, problem);
  return describe(reinterpret_cast<const sockaddr*>(&host), NI_NAMEREQD, problem);
}

}  // namespace Qirvo
