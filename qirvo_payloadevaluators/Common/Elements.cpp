/*
 * Searches an element tree depth first and turns missing elements or text into exceptions that say
 * where they were expected. The searches compare names through isNamed and never test the parent
 * itself. The required functions report through reportMissing, which does not return, so their
 * callers need no null checks.
 */
#include "Common/Elements.h"

#include <algorithm>
#include <stdexcept>

#include "Dom.h"

namespace Elements {

using xercesc::DOMElement;

bool isNamed(const DOMElement& element, std::string_view name) {
  // The DOM gives a null local name for nodes made without namespace support, so the node name
  // stands in.
  const XMLCh* localName = element.getLocalName();
  return std::ranges::equal(std::u16string_view{localName ? localName : element.getNodeName()}, name);
}

const DOMElement* first(const DOMElement& parent, std::string_view name) {
  for (const DOMElement* child = parent.getFirstElementChild(); child; child = child->getNextElementSibling()) {
    // A child's descendants come before its next sibling: given b with an x inside, followed by a
    // second x, the inner one is returned.
    if (const DOMElement* found = isNamed(*child, name) ? child : first(*child, name)) return found;
  }
  return nullptr;
}

List all(const DOMElement& parent, std::string_view name) {
  List elements;
  forEach(parent, [&](const DOMElement& element) {
    if (isNamed(element, name)) elements.push_back(&element);
  });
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
  // Moved explicitly, because a plain return of the optional's content would copy the string.
  return std::move(*text);
}

}  // namespace Elements
