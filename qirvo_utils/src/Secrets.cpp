#include "Secrets.h"

#include <algorithm>

#include "StringUtil.h"

namespace Qirvo {
namespace {

constexpr auto npos = std::string_view::npos;

std::size_t findOrEnd(std::string_view text, std::string_view characters, std::size_t from) {
  return std::min(text.find_first_of(characters, from), text.size());
}

void maskUserInfo(std::string& text) {
  for (std::size_t scheme = text.find("://"); scheme != npos; scheme = text.find("://", scheme + 1)) {
    const std::size_t start = scheme + 3;
    const std::string_view authority = std::string_view{text}.substr(start, findOrEnd(text, "/? ", start) - start);
    const std::size_t colon = authority.find(':');
    const std::size_t at = authority.rfind('@');
    if (at != npos && colon < at) text.replace(start + colon + 1, at - colon - 1, Secrets::MASK);
  }
}

/// Where an option's value ends. When in doubt this says too late, so that no piece of a password shows.
std::size_t endOfValue(std::string_view text, char beforeName, std::size_t start) {
  if (beforeName == '?' || beforeName == '&') return findOrEnd(text, "&", start);
  if (text.substr(start).starts_with('{')) start = findOrEnd(text, "}", start);
  return findOrEnd(text, ";", start);
}

void maskOptions(std::string& text) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '=' && Secrets::IsSecretName(std::string_view{text}.substr(nameStart, i - nameStart))) {
      const char beforeName = nameStart > 0 ? text[nameStart - 1] : ' ';
      text.replace(i + 1, endOfValue(text, beforeName, i + 1) - i - 1, Secrets::MASK);
    }
    if (std::string_view{"?&;= "}.find(text[i]) != npos) nameStart = i + 1;
  }
}

}  // namespace

bool Secrets::IsSecretName(std::string_view name) {
  const std::string lower = StringUtil::ToLower(name);
  return lower.find("passw") != npos || lower.find("pwd") != npos || lower.find("laukey") != npos;
}

std::string Secrets::Masked(std::string_view text) {
  std::string result{text};
  maskUserInfo(result);
  maskOptions(result);
  return result;
}

std::string Secrets::Masked(std::string_view name, std::string_view value) {
  return IsSecretName(name) ? std::string{MASK} : Masked(value);
}

NameValueCollection Secrets::Masked(const NameValueCollection& values) {
  NameValueCollection result;
  for (const auto& [name, value] : values.getData()) result.Add(name, Masked(name, value));
  return result;
}

}  // namespace Qirvo
