/*
 * Hands the name to setText as the content of the element; an empty name gives an element without
 * content.
 */
#include "wsu/Identifier.h"

#include "WSXml.h"

namespace wsu {

Identifier::Identifier(std::string identifier)
    : WSSerializable("Identifier", "wsu", WSXml::UTILITY_NAMESPACE), m_Identifier(std::move(identifier)) {}

xercesc::DOMNode* Identifier::internalSerialize(xercesc::DOMNode* element) const {
  WSXml::setText(*element, m_Identifier);
  return element;
}

}  // namespace wsu
