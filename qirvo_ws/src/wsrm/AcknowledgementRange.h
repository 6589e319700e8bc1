#pragma once

#include "WSSerializable.h"

namespace wsrm {

/// Acknowledged item numbers, both bounds included. Written as an empty element, without the bounds.
class QIRVO_WS_API AcknowledgementRange : public WSSerializable {
 public:
  AcknowledgementRange() : AcknowledgementRange(0, 0) {}
  /// Routers pass the upper bound first.
  AcknowledgementRange(unsigned long upper, unsigned long lower);

  unsigned long getUpper() const { return m_Upper; }
  unsigned long getLower() const { return m_Lower; }

 private:
  unsigned long m_Upper;
  unsigned long m_Lower;
};

}  // namespace wsrm
