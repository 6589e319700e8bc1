#include "ActiveMq/Client/BrokerUri.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "ActiveMq/Cms/CMSException.h"
#include "Secrets.h"
#include "StringUtil.h"

namespace Qirvo::Client {
namespace {

constexpr auto npos = std::string_view::npos;

bool takePrefix(std::string_view& text, std::string_view prefix) {
  const bool found = text.starts_with(prefix);
  if (found) text.remove_prefix(prefix.size());
  return found;
}

/// Removes the text up to and including the separator, or all of it, and returns what stood before the separator.
std::string_view takeUntil(std::string_view& text, char separator) {
  const std::string_view field = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(field.size() + 1, text.size()));
  return field;
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (; !text.empty(); text.remove_prefix(1)) {
    unsigned char byte = 0;
    if (text.size() > 2 && text[0] == '%' && std::from_chars(&text[1], &text[2] + 1, byte, 16).ptr == &text[2] + 1) {
      decoded += static_cast<char>(byte);
      text.remove_prefix(2);
    } else {
      decoded += text.front();
    }
  }
  return decoded;
}

/// No wait is endless: 0, which asks other clients for that, leaves the timeout as it is.
void setTimeout(std::chrono::milliseconds& timeout, const std::string& value) {
  if (const int milliseconds = StringUtil::ParseInt(value); milliseconds > 0) {
    timeout = std::chrono::milliseconds{milliseconds};
  }
}

void applyOptions(std::string_view options, BrokerAddress& address) {
  while (!options.empty()) {
    std::string_view option = takeUntil(options, '&');
    const std::string_view name = takeUntil(option, '=');
    const std::string value = percentDecoded(option);
    if (name == "username") address.user = value;
    if (name == "password") address.password = value;
    if (name == "soConnectTimeout") setTimeout(address.connectTimeout, value);
    if (name == "soTimeout") setTimeout(address.timeout, value);
  }
}

bool isPort(const std::string& text) {
  const int port = StringUtil::ParseInt(text);
  return port > 0 && port <= 65535 && text == std::to_string(port);
}

/// The address starts as a copy of what the options of a failover list say for all of its members.
std::optional<BrokerAddress> parseAddress(std::string_view text, BrokerAddress address) {
  address.secure = takePrefix(text, "ssl://");
  if (!address.secure && !takePrefix(text, "tcp://")) return std::nullopt;
  std::string_view location = takeUntil(text, '?');
  std::string_view authority = takeUntil(location, '/');
  if (takePrefix(authority, "[")) {
    address.host = takeUntil(authority, ']');
    takePrefix(authority, ":");
  } else {
    address.host = takeUntil(authority, ':');
  }
  address.port = authority;
  if (address.host.empty() || !isPort(address.port)) return std::nullopt;
  applyOptions(text, address);
  return address;
}

/// Empty when the URI is malformed.
std::vector<BrokerAddress> parse(std::string_view uri) {
  if (!takePrefix(uri, "failover:")) {
    const auto address = parseAddress(uri, {});
    return address ? std::vector{*address} : std::vector<BrokerAddress>{};
  }

  takePrefix(uri, "//");
  BrokerAddress common;
  std::string_view list = uri;
  if (takePrefix(uri, "(")) {
    if (uri.find(')') == npos) return {};
    list = takeUntil(uri, ')');
    if (takePrefix(uri, "?")) applyOptions(uri, common);
  }

  std::vector<BrokerAddress> addresses;
  while (!list.empty()) {
    auto address = parseAddress(StringUtil::Trim(takeUntil(list, ',')), common);
    if (!address) return {};
    addresses.push_back(std::move(*address));
  }
  return addresses;
}

}  // namespace

std::vector<BrokerAddress> parseBrokerUri(std::string_view uri) {
  std::vector<BrokerAddress> addresses = parse(uri);
  if (addresses.empty()) throw cms::CMSException("Invalid broker URI [" + Secrets::Masked(uri) + "]");
  return addresses;
}

}  // namespace Qirvo::Client
