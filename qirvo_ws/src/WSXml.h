#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <xercesc/dom/DOM.hpp>

/// The little DOM work this library needs. It cannot use the utilities library, since it links nothing of Qirvo.
namespace WSXml {

inline constexpr char UTILITY_NAMESPACE[] = "http://schemas.xmlsoap.org/ws/2002/07/utility";
inline constexpr char RELIABLE_MESSAGING_NAMESPACE[] = "http://schemas.xmlsoap.org/ws/2005/02/rm";

struct ElementReleaser {
  void operator()(xercesc::DOMElement* element) const noexcept { element->release(); }
};
/// Owns an element that has no parent yet.
using ElementPtr = std::unique_ptr<xercesc::DOMElement, ElementReleaser>;

std::u16string toUtf16(std::string_view text);
std::string toUtf8(const XMLCh* text);

/// A new element of the parent's document. Throws std::invalid_argument when there is no parent or no document.
ElementPtr createElementFor(const xercesc::DOMNode* parent, std::string_view namespaceUri, std::string_view name);
void setText(xercesc::DOMNode& element, std::string_view text);

/// Null unless the node is an element.
const xercesc::DOMElement* asElement(const xercesc::DOMNode* node);
bool isNamed(const xercesc::DOMElement& element, std::string_view namespaceUri, std::string_view localName);
/// In document order.
std::vector<const xercesc::DOMElement*> descendants(const xercesc::DOMElement& parent, std::string_view namespaceUri,
                                                    std::string_view localName);

}  // namespace WSXml
