#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace Qirvo::Client {

/// One way to reach a broker.
struct BrokerAddress {
  bool secure = false;
  std::string host;
  std::string port;
  std::string user;
  std::string password;
  std::chrono::milliseconds connectTimeout = std::chrono::seconds{10};
  /// How long the broker may stay silent when it owes an answer, or refuse to take what is sent.
  std::chrono::milliseconds timeout = std::chrono::seconds{30};
};

/// The addresses of a "tcp://", "ssl://" or "failover:" URI, in order. Unknown options are ignored.
/// Throws cms::CMSException for any other text.
std::vector<BrokerAddress> parseBrokerUri(std::string_view uri);

}  // namespace Qirvo::Client
