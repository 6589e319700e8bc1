/*
 * Stores the bounds as given, upper first: {7, 5} stands for 5, 6 and 7.
 */
#include "wsrm/AcknowledgementRange.h"

#include "WSXml.h"

namespace wsrm {

AcknowledgementRange::AcknowledgementRange(unsigned long upper, unsigned long lower)
    : WSSerializable("AcknowledgementRange", "wsrm", WSXml::RELIABLE_MESSAGING_NAMESPACE),
      m_Upper(upper),
      m_Lower(lower) {}

}  // namespace wsrm
