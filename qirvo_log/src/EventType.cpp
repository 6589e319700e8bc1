/*
 * Converts event types to their names and back through one table, so that both directions agree.
 */
#include "EventType.h"

#include <stdexcept>

#include "NameTable.h"

namespace Qirvo {
namespace {

constexpr Named<EventType::EventTypeEnum> NAMES[] = {{EventType::Error, "Error"},
                                                     {EventType::Warning, "Warning"},
                                                     {EventType::Info, "Info"},
                                                     {EventType::Management, "Management"}};
// Serves both as the text that ToString returns and as the message that Parse throws.
constexpr char OUT_OF_RANGE[] = "Event type out of range";

}  // namespace

// Combined bits have no name of their own: Error and Warning together are 3, which gives the
// out-of-range text.
std::string EventType::ToString(EventTypeEnum type) { return std::string{nameOf(NAMES, type).value_or(OUT_OF_RANGE)}; }

EventType::EventTypeEnum EventType::Parse(std::string_view name) {
  if (const auto type = valueOf(NAMES, name)) return *type;
  throw std::invalid_argument(OUT_OF_RANGE);
}

}  // namespace Qirvo
