/*
 * Creates the element in the parent's document, has the subclass fill it through
 * internalSerialize, and attaches it last.
 */
#include "WSSerializable.h"

#include <utility>

#include "WSXml.h"

WSSerializable::WSSerializable(std::string elementName, std::string namespaceId, std::string namespaceUri)
    : m_ElementName(std::move(elementName)),
      m_NamespaceId(std::move(namespaceId)),
      m_NamespaceUri(std::move(namespaceUri)) {}

WSSerializable::~WSSerializable() = default;

xercesc::DOMNode* WSSerializable::Serialize(xercesc::DOMNode* parent) const {
  WSXml::ElementPtr element = WSXml::createElementFor(parent, m_NamespaceUri, m_NamespaceId + ":" + m_ElementName);
  internalSerialize(element.get());
  // Until here the smart pointer owns the element, so a throw while filling releases it and the
  // parent stays untouched.
  parent->appendChild(element.get());
  // The tree holds the element now, so the pointer must let go without releasing it.
  return element.release();
}
