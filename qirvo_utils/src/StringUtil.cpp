#include "StringUtil.h"

#include <algorithm>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Qirvo {
namespace {

constexpr auto npos = std::string_view::npos;

char toUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string mapped(std::string_view text, char (*map)(char)) {
  std::string result{text};
  std::ranges::transform(result, result.begin(), map);
  return result;
}

template <class Target>
[[noreturn]] void refuseCast() {
  throw boost::bad_lexical_cast(typeid(std::string), typeid(Target));
}

template <class Target>
Target parseUnsigned(const std::string& text) {
  if (text.starts_with('-')) refuseCast<Target>();
  const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  return std::in_range<Target>(value) ? static_cast<Target>(value) : ~Target{};
}

[[noreturn]] void failOnFile(const char* problem, const std::string& path) {
  const int code = errno;
  throw std::runtime_error(std::string{problem} + " [" + path + "]. Error code : " + std::to_string(code) + " [" +
                           std::generic_category().message(code) + "]\n");
}

}  // namespace

void StringUtil::Split(std::string separator) {
  m_Separator = std::move(separator);
  m_Position = 0;
}

std::string StringUtil::NextToken() {
  if (!MoreTokens()) return {};
  const std::size_t end = m_Data.find(m_Separator, m_Position);
  const std::size_t start = std::exchange(m_Position, end < m_Data.size() ? end + 1 : npos);
  return m_Data.substr(start, end - start);
}

std::string StringUtil::Trim(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  const std::size_t first = text.find_first_not_of(' ');
  return first == npos ? std::string{} : std::string{text.substr(first, text.find_last_not_of(' ') + 1 - first)};
}

std::string StringUtil::FindBetween(std::string_view text, std::string_view first, std::string_view last) {
  const std::size_t firstAt = text.find(first);
  if (firstAt == npos) throw std::runtime_error("Index out of bounds ( first )");
  const std::size_t lastAt = text.find(last, firstAt);
  if (lastAt == npos) throw std::runtime_error("Index out of bounds ( last )");
  const std::size_t start = firstAt + first.size();
  return std::string{text.substr(start, lastAt < start ? npos : lastAt - start)};
}

std::string StringUtil::Pad(std::string_view text, std::string_view left, std::string_view right) {
  return std::string{left}.append(text).append(right);
}

std::string StringUtil::Replace(std::string_view text, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string{text};
  std::string result;
  result.reserve(text.size());
  for (std::size_t at = text.find(what); at != npos; at = text.find(what)) {
    result.append(text.substr(0, at)).append(with);
    text.remove_prefix(at + what.size());
  }
  result.append(text);
  return result;
}

std::size_t StringUtil::CaseInsensitiveFind(std::string_view text, std::string_view what) {
  return ToUpper(text).find(ToUpper(what));
}

std::string StringUtil::ToUpper(std::string_view text) { return mapped(text, toUpper); }

std::string StringUtil::ToLower(std::string_view text) { return mapped(text, toLower); }

bool StringUtil::IsAlphaNumeric(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || toUpper(c) != toLower(c); });
}

long StringUtil::ParseLong(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

int StringUtil::ParseInt(const std::string& text) {
  return static_cast<int>(std::clamp<long>(ParseLong(text), INT_MIN, INT_MAX));
}

float StringUtil::ParseFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

double StringUtil::ParseDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

unsigned long StringUtil::ParseULong(const std::string& text) { return parseUnsigned<unsigned long>(text); }

unsigned int StringUtil::ParseUInt(const std::string& text) { return parseUnsigned<unsigned int>(text); }

short StringUtil::ParseShort(const std::string& text) {
  const long value = ParseLong(text);
  if (!std::in_range<short>(value)) refuseCast<short>();
  return static_cast<short>(value);
}

void StringUtil::SerializeToFile(const std::string& path, std::string_view text) {
  std::ofstream file{path, std::ios::binary};
  if (!file) failOnFile("Can't open destination file", path);
  file << text;
  file.close();
  if (!file) failOnFile("Can't write destination file", path);
}

std::string StringUtil::DeserializeFromFile(const std::string& path) {
  std::ifstream file{path, std::ios::binary};
  if (!file) failOnFile("Can't open source file", path);
  std::string text;
  for (char block[16384]; file.read(block, sizeof block).gcount() > 0;) text.append(block, file.gcount());
  if (file.bad()) failOnFile("Can't read source file", path);
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

}  // namespace Qirvo
