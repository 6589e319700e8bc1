#pragma once

#include <string>
#include <string_view>
#include <vector>
#include <xercesc/dom/DOMElement.hpp>

/// Finds elements at any depth below another, in document order and by their local name, which must be ASCII.
/// Unlike the DOM's own searches, these allocate nothing in the document, so their cost stays linear.
namespace Elements {

using List = std::vector<const xercesc::DOMElement*>;

bool isNamed(const xercesc::DOMElement& element, std::string_view name);

/// Visits them all, whatever their name.
template <class Visit>
void forEach(const xercesc::DOMElement& parent, const Visit& visit) {
  for (const auto* child = parent.getFirstElementChild(); child; child = child->getNextElementSibling()) {
    visit(*child);
    forEach(*child, visit);
  }
}

/// Null when there is none.
const xercesc::DOMElement* first(const xercesc::DOMElement& parent, std::string_view name);
List all(const xercesc::DOMElement& parent, std::string_view name);
/// Only those directly below the parent.
List children(const xercesc::DOMElement& parent, std::string_view name);

/// Throws std::runtime_error: "Missing required [name] element " and the place.
[[noreturn]] void reportMissing(std::string_view name, std::string_view place);
/// The first, or reportMissing.
const xercesc::DOMElement& required(const xercesc::DOMElement& parent, std::string_view name, std::string_view place);
/// The text that the element starts with, or reportMissing for the element with that path.
std::string requiredText(const xercesc::DOMElement& element, std::string_view path);

}  // namespace Elements
