#pragma once

#include <string>
#include <string_view>

#include "LogExport.h"

namespace Qirvo {

class QIRVO_LOG_API EventSeverity {
 public:
  enum EventSeverityEnum : int { Fatal = 0, Transient = 1, Info = 2 };

  EventSeverity(EventSeverityEnum severity = Transient) : m_Severity(severity) {}

  EventSeverityEnum getSeverity() const { return m_Severity; }
  std::string ToString() const;

  /// Throws std::invalid_argument unless the text is exactly one of the three names.
  static EventSeverityEnum Parse(std::string_view name);

 private:
  EventSeverityEnum m_Severity;
};

}  // namespace Qirvo
