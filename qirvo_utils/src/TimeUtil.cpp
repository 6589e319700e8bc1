#include "TimeUtil.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "StringUtil.h"
#include "TraceLog.h"

namespace Qirvo {
namespace {

struct DateField {
  char letter;
  std::size_t digits;
  int std::tm::*member;
  int origin;
};

constexpr DateField DATE_FIELDS[] = {
    {'Y', 4, &std::tm::tm_year, 1900}, {'m', 2, &std::tm::tm_mon, 1}, {'d', 2, &std::tm::tm_mday, 0},
    {'H', 2, &std::tm::tm_hour, 0},    {'M', 2, &std::tm::tm_min, 0}, {'S', 2, &std::tm::tm_sec, 0},
};

std::time_t parseDate(const std::string& date, const std::string& format) {
  std::tm fields{.tm_mday = 1, .tm_year = 100};
  std::size_t position = 0;
  for (std::size_t i = 0; i < format.size() && position < date.size(); ++i) {
    if (format[i] != '%') {
      ++position;
    } else if (const auto* field = std::ranges::find(DATE_FIELDS, format[++i], &DateField::letter);
               field != std::end(DATE_FIELDS)) {
      fields.*field->member = StringUtil::ParseInt(date.substr(position, field->digits)) - field->origin;
      position += field->digits;
    }
  }
  // Without daylight saving time the zone's offset cancels out of a difference.
  return timegm(&fields);
}

}  // namespace

std::string TimeUtil::Get(const std::string& format, std::size_t size) {
  const long long now = std::time(nullptr);
  return Get(format, size, &now);
}

std::string TimeUtil::Get(const std::string& format, std::size_t size, const long long* time) {
  const std::time_t seconds = *time;
  std::tm local{};
  if (!localtime_r(&seconds, &local)) {
    writeToStandardError("Unable to aquire local time [" + std::to_string(errno) + "]");
    local = {};
  }
  std::string text(size + 1, '\0');
  text.resize(std::strftime(text.data(), text.size(), format.c_str(), &local));
  return text;
}

double TimeUtil::Compare(const std::string& first, const std::string& second, const std::string& format) {
  if (first.size() != second.size()) return 0;
  return std::difftime(parseDate(second, format), parseDate(first, format));
}

}  // namespace Qirvo
