#include "Common/Elements.h"

#include <algorithm>
#include <stdexcept>

#include "Dom.h"

namespace Elements {
namespace {

using xercesc::DOMElement;

bool isNamed(const DOMElement& element, std::string_view name) {
  const XMLCh* localName = element.getLocalName();
  return std::ranges::equal(std::u16string_view{localName ? localName : element.getNodeName()}, name);
}

/// The element that follows in document order, as long as it is below the root.
const DOMElement* next(const DOMElement& element, const DOMElement& root) {
  if (const DOMElement* child = element.getFirstElementChild()) return child;
  for (const xercesc::DOMNode* node = &element; node != &root; node = node->getParentNode()) {
    if (node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
    if (const DOMElement* sibling = static_cast<const DOMElement*>(node)->getNextElementSibling()) return sibling;
  }
  return nullptr;
}

const DOMElement* nextNamed(const DOMElement& start, const DOMElement& root, std::string_view name) {
  const DOMElement* element = next(start, root);
  while (element && !isNamed(*element, name)) element = next(*element, root);
  return element;
}

}  // namespace

const DOMElement* first(const DOMElement& parent, std::string_view name) { return nextNamed(parent, parent, name); }

List all(const DOMElement& parent, std::string_view name) {
  List elements;
  for (const DOMElement* element = first(parent, name); element; element = nextNamed(*element, parent, name)) {
    elements.push_back(element);
  }
  return elements;
}

List children(const DOMElement& parent, std::string_view name) {
  List elements;
  for (const DOMElement* child = parent.getFirstElementChild(); child; child = child->getNextElementSibling()) {
    if (isNamed(*child, name)) elements.push_back(child);
  }
  return elements;
}

void reportMissing(std::string_view name, std::string_view place) {
  throw std::runtime_error("Missing required [" + std::string{name} + "] element " + std::string{place});
}

const DOMElement& required(const DOMElement& parent, std::string_view name, std::string_view place) {
  const DOMElement* element = first(parent, name);
  if (!element) reportMissing(name, place);
  return *element;
}

std::string requiredText(const DOMElement& element, std::string_view path) {
  auto text = Qirvo::Dom::firstText(element);
  if (!text) reportMissing("TEXT", "child of [" + std::string{path} + "] element");
  return std::move(*text);
}

}  // namespace Elements
