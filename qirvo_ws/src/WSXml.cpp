/*
 * Converts text between UTF-8 and the UTF-16 of Xerces and wraps the DOM calls that the element
 * classes share. Writing goes through createElementFor and setText, reading through asElement,
 * isNamed and descendants.
 */
#include "WSXml.h"

#include <stdexcept>
#include <xercesc/util/TransService.hpp>

namespace WSXml {

using xercesc::DOMElement;
using xercesc::DOMNode;

std::u16string toUtf16(std::string_view text) {
  if (text.empty()) return {};
  const xercesc::TranscodeFromStr units{reinterpret_cast<const XMLByte*>(text.data()), text.size(), "UTF-8"};
  // Copies the units, because the buffer belongs to the local transcoder and goes with it.
  return {units.str(), units.length()};
}

std::string toUtf8(const XMLCh* text) {
  // Xerces gives null for an absent namespace URI, which thus compares equal to an empty one in
  // isNamed.
  if (!text || !*text) return {};
  const xercesc::TranscodeToStr bytes{text, "UTF-8"};
  return {reinterpret_cast<const char*>(bytes.str()), bytes.length()};
}

ElementPtr createElementFor(const DOMNode* parent, std::string_view namespaceUri, std::string_view name) {
  if (!parent) throw std::invalid_argument("Root node is NULL");
  xercesc::DOMDocument* document = parent->getOwnerDocument();
  // A document node has no owner document, so passing the document itself ends here.
  if (!document) throw std::invalid_argument("Root node does not belong to a DOMDocument");
  return ElementPtr{document->createElementNS(toUtf16(namespaceUri).c_str(), toUtf16(name).c_str())};
}

void setText(DOMNode& element, std::string_view text) {
  // Empty text adds no text node, so the element is written as an empty tag.
  if (!text.empty()) element.setTextContent(toUtf16(text).c_str());
}

const DOMElement* asElement(const DOMNode* node) {
  return node && node->getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<const DOMElement*>(node) : nullptr;
}

bool isNamed(const DOMElement& element, std::string_view namespaceUri, std::string_view localName) {
  return toUtf8(element.getLocalName()) == localName && toUtf8(element.getNamespaceURI()) == namespaceUri;
}

std::vector<const DOMElement*> descendants(const DOMElement& parent, std::string_view namespaceUri,
                                           std::string_view localName) {
  // The search covers what lies below the parent, never the parent itself. The document owns the
  // list.
  const xercesc::DOMNodeList* list =
      parent.getElementsByTagNameNS(toUtf16(namespaceUri).c_str(), toUtf16(localName).c_str());
  // The vector's size doubles as the next index; item gives null past the end, which stops the
  // loop.
  std::vector<const DOMElement*> elements;
  while (const DOMElement* element = asElement(list->item(elements.size()))) elements.push_back(element);
  return elements;
}

}  // namespace WSXml
