/*
 * Hands the error code to setText as the content of the element; an empty code leaves the element
 * without text.
 */
#include "wsrm/Nack.h"

#include <utility>

#include "WSXml.h"

namespace wsrm {

Nack::Nack(std::string errorCode)
    : WSSerializable("Nack", "wsrm", WSXml::RELIABLE_MESSAGING_NAMESPACE), m_ErrorCode(std::move(errorCode)) {}

xercesc::DOMNode* Nack::internalSerialize(xercesc::DOMNode* element) const {
  WSXml::setText(*element, m_ErrorCode);
  return element;
}

}  // namespace wsrm
