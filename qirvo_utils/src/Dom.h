#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLException.hpp>

#include "NameValueCollection.h"
#include "UtilsExport.h"

namespace Qirvo {

struct DomReleaser {
  template <class T>
  void operator()(T* object) const noexcept {
    object->release();
  }
};

/// Owns a DOM object that is freed with release().
template <class T>
using DomPtr = std::unique_ptr<T, DomReleaser>;
using DocumentPtr = DomPtr<xercesc::DOMDocument>;

/// Building and reading DOM trees in UTF-8. A name that is no XML name throws xercesc::DOMException.
namespace Dom {

/// False before the program has initialised the XML parser library and after it has terminated it.
QIRVO_UTILS_API bool isAvailable();
/// Throws std::runtime_error while the library is not available.
QIRVO_UTILS_API xercesc::DOMImplementation& implementation();

QIRVO_UTILS_API DocumentPtr createDocument(std::string_view rootName, std::string_view namespaceUri = {});
/// Appends an element without a namespace.
QIRVO_UTILS_API xercesc::DOMElement& appendElement(xercesc::DOMNode& parent, std::string_view name);
/// The same with one text node in it, also when the text is empty.
QIRVO_UTILS_API xercesc::DOMElement& appendElement(xercesc::DOMNode& parent, std::string_view name,
                                                   std::string_view text);
QIRVO_UTILS_API void appendText(xercesc::DOMNode& parent, std::string_view text);
QIRVO_UTILS_API void setAttribute(xercesc::DOMElement& element, std::string_view name, std::string_view value);
/// Removes and releases the document element, if there is one.
QIRVO_UTILS_API void removeRoot(xercesc::DOMDocument& document);
/// Makes a copy of the source's document element the document element, in place of any other.
QIRVO_UTILS_API void replaceRoot(xercesc::DOMDocument& document, const xercesc::DOMDocument& source);

/// The name with its prefix, if it has one.
QIRVO_UTILS_API std::string name(const xercesc::DOMNode& node);
QIRVO_UTILS_API std::string localName(const xercesc::DOMNode& node);
QIRVO_UTILS_API std::optional<std::string> attribute(const xercesc::DOMElement& element, std::string_view name);
/// In the parser's order; none for a node that is no element.
QIRVO_UTILS_API NameValueCollection attributes(const xercesc::DOMNode& element);
/// All the text below the node.
QIRVO_UTILS_API std::string text(const xercesc::DOMNode& node);
/// The node's first child, if that is text.
QIRVO_UTILS_API std::optional<std::string> firstText(const xercesc::DOMNode& node);
QIRVO_UTILS_API std::vector<xercesc::DOMElement*> childElements(const xercesc::DOMNode& parent);

/// A text of the XML libraries for a diagnostic: null gives the empty text, and no content makes it fail.
QIRVO_UTILS_API std::string readable(const XMLCh* text);
QIRVO_UTILS_API std::string message(const xercesc::XMLException& error);
QIRVO_UTILS_API std::string message(const xercesc::DOMException& error);

}  // namespace Dom
}  // namespace Qirvo
