/*
 * Starts the XML libraries before it wraps the DOM document; the constructor stores nothing but a
 * DocumentWrapper, so domNode can cast without a check.
 */
#include "Xslt/XPathDocument.h"

#include "Xslt/DocumentWrapper.h"
#include "Xslt/XmlLibraries.h"

namespace Qirvo {

XPathDocument::XPathDocument(const xercesc::DOMDocument& document) {
  XmlLibraries::Initialize();
  m_Wrapper = std::make_unique<DocumentWrapper>(document);
}

const xercesc::DOMNode* XPathDocument::domNode(xalanc::XalanNode* node) const {
  return static_cast<const DocumentWrapper&>(*m_Wrapper).domNode(*node);
}

}  // namespace Qirvo
