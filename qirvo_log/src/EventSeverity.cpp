/*
 * Converts severities to their names and back through one table, so that both directions agree.
 */
#include "EventSeverity.h"

#include <stdexcept>

#include "NameTable.h"

namespace Qirvo {
namespace {

constexpr Named<EventSeverity::EventSeverityEnum> NAMES[] = {
    {EventSeverity::Fatal, "Fatal"}, {EventSeverity::Transient, "Transient"}, {EventSeverity::Info, "Info"}};

}  // namespace

std::string EventSeverity::ToString() const {
  // A number cast to the enum without a table entry, such as 7, yields this text, while Parse
  // throws for an unknown name.
  return std::string{nameOf(NAMES, m_Severity).value_or(" Event severity out of range")};
}

EventSeverity::EventSeverityEnum EventSeverity::Parse(std::string_view name) {
  if (const auto severity = valueOf(NAMES, name)) return *severity;
  throw std::invalid_argument("Event severity out of range");
}

}  // namespace Qirvo
