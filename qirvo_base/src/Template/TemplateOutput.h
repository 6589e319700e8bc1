#pragma once

#include <string>
#include <string_view>

#include "Dom.h"

/// The nodes that a match produces. A name that XML does not allow throws std::runtime_error.
namespace Qirvo::TemplateOutput {

/// A new element of the output node's document, not attached yet.
DomPtr<xercesc::DOMElement> createElement(const xercesc::DOMNode& output, const std::string& name);
/// Attaches the node, which then belongs to the document.
void append(xercesc::DOMNode& output, DomPtr<xercesc::DOMNode> node);
/// The value is trimmed, and read as Latin-1 unless it is UTF-8. A character that XML cannot hold throws
/// std::runtime_error naming the element.
void setAttribute(xercesc::DOMElement& element, const std::string& name, std::string_view value);

/// Throws std::invalid_argument when the node belongs to no document.
xercesc::DOMDocument& documentOf(const xercesc::DOMNode& output);

}  // namespace Qirvo::TemplateOutput
