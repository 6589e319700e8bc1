#pragma once

#include <string>
#include <string_view>

#include "LogExport.h"

namespace Qirvo {

/// The kind of an event. The values are bits, which a publisher's event filter combines.
class QIRVO_LOG_API EventType {
 public:
  enum EventTypeEnum : int { Error = 1, Warning = 2, Info = 4, Management = 8 };

  EventType(EventTypeEnum type = Error) : m_Type(type) {}

  EventTypeEnum getType() const { return m_Type; }
  std::string ToString() const { return ToString(m_Type); }

  static std::string ToString(EventTypeEnum type);
  /// Throws std::invalid_argument unless the text is exactly one of the four names.
  static EventTypeEnum Parse(std::string_view name);

 private:
  EventTypeEnum m_Type;
};

}  // namespace Qirvo
