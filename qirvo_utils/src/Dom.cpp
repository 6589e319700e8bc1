/*
 * Wraps the Xerces DOM so that callers pass and receive UTF-8 while the tree holds UTF-16.
 * Creation starts at the implementation, which throws while the library is down; every later node
 * is made by the document that owns its parent, so the library frees it with that document. The
 * reading functions convert what they find into new strings, and the diagnostic ones replace what
 * might not convert.
 */
#include "Dom.h"

#include <algorithm>
#include <stdexcept>
#include <xercesc/util/PlatformUtils.hpp>

#include "Utf8.h"

namespace Qirvo::Dom {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

std::string toUtf8(const XMLCh* text) { return text ? Utf8::fromUtf16(text) : std::string{}; }

bool isText(const DOMNode& node) {
  return node.getNodeType() == DOMNode::TEXT_NODE || node.getNodeType() == DOMNode::CDATA_SECTION_NODE;
}

xercesc::DOMDocument& documentOf(DOMNode& node) {
  // A document has no owner document, so a null owner means that the node is expected to be the
  // document itself; any other ownerless node makes the cast throw std::bad_cast.
  return node.getOwnerDocument() ? *node.getOwnerDocument() : dynamic_cast<xercesc::DOMDocument&>(node);
}

}  // namespace

bool isAvailable() { return xercesc::XMLPlatformUtils::fgTransService != nullptr; }

xercesc::DOMImplementation& implementation() {
  if (!isAvailable()) throw std::runtime_error("Unable to obtain DOM implementation");
  return *xercesc::DOMImplementation::getImplementation();
}

DocumentPtr createDocument(std::string_view rootName, std::string_view namespaceUri) {
  // The root is added afterwards because the library leaks the document when it refuses the name.
  DocumentPtr document{implementation().createDocument()};
  const std::u16string uri = Utf8::toUtf16(namespaceUri);
  // An empty URI goes in as null, which is how DOM expresses no namespace.
  document->appendChild(
      document->createElementNS(uri.empty() ? nullptr : uri.c_str(), Utf8::toUtf16(rootName).c_str()));
  return document;
}

DOMElement& appendElement(DOMNode& parent, std::string_view name) {
  DOMElement* element = documentOf(parent).createElement(Utf8::toUtf16(name).c_str());
  parent.appendChild(element);
  return *element;
}

DOMElement& appendElement(DOMNode& parent, std::string_view name, std::string_view text) {
  DOMElement& element = appendElement(parent, name);
  appendText(element, text);
  return element;
}

void appendText(DOMNode& parent, std::string_view text) {
  // Each call adds a node of its own: after "a" and "b", text() gives "ab" but firstText() only
  // "a".
  parent.appendChild(documentOf(parent).createTextNode(Utf8::toUtf16(text).c_str()));
}

void setAttribute(DOMElement& element, std::string_view name, std::string_view value) {
  element.setAttribute(Utf8::toUtf16(name).c_str(), Utf8::toUtf16(value).c_str());
}

void removeRoot(xercesc::DOMDocument& document) {
  // Removing only detaches the root; release() then hands its memory back to the document.
  if (DOMElement* root = document.getDocumentElement()) document.removeChild(root)->release();
}

void replaceRoot(xercesc::DOMDocument& document, const xercesc::DOMDocument& source) {
  // A document accepts only nodes of its own, hence the deep import. It comes before the removal,
  // so a failing import leaves the old root in place, and the source may even be the same
  // document.
  DOMNode* root = document.importNode(source.getDocumentElement(), true);
  removeRoot(document);
  document.appendChild(root);
}

std::string name(const DOMNode& node) { return toUtf8(node.getNodeName()); }

// Nodes made without namespace support, as by appendElement, have a null local name. Such an "a:b"
// gives "a:b", while a namespace-aware one gives "b".
std::string localName(const DOMNode& node) { return node.getLocalName() ? toUtf8(node.getLocalName()) : name(node); }

std::optional<std::string> attribute(const DOMElement& element, std::string_view name) {
  // The node is fetched rather than the value because the library gives an empty value for a
  // missing attribute too.
  const xercesc::DOMAttr* found = element.getAttributeNode(Utf8::toUtf16(name).c_str());
  return found ? std::optional{toUtf8(found->getValue())} : std::nullopt;
}

NameValueCollection attributes(const DOMNode& element) {
  NameValueCollection pairs;
  const xercesc::DOMNamedNodeMap* all = element.getAttributes();
  for (XMLSize_t i = 0; all && i < all->getLength(); ++i)
    pairs.Add(name(*all->item(i)), toUtf8(all->item(i)->getNodeValue()));
  return pairs;
}

std::string text(const DOMNode& node) {
  // Not getTextContent, which allocates from the document on every call and so writes to it.
  if (isText(node)) return toUtf8(node.getNodeValue());
  std::string result;
  // Collects in document order, so <a>x<b>y</b>z</a> gives "xyz". The recursion goes as deep as
  // the tree.
  for (const DOMNode* child = node.getFirstChild(); child; child = child->getNextSibling()) result += text(*child);
  return result;
}

std::optional<std::string> firstText(const DOMNode& node) {
  const DOMNode* child = node.getFirstChild();
  // Nothing for <a/> and for <a><b/>x</a>, but an empty string for an empty text node.
  return child && isText(*child) ? std::optional{toUtf8(child->getNodeValue())} : std::nullopt;
}

std::vector<DOMElement*> childElements(const DOMNode& parent) {
  std::vector<DOMElement*> elements;
  for (DOMNode* child = parent.getFirstChild(); child; child = child->getNextSibling()) {
    if (child->getNodeType() == DOMNode::ELEMENT_NODE) elements.push_back(static_cast<DOMElement*>(child));
  }
  return elements;
}

std::string readable(const XMLCh* text) {
  std::u16string units = text ? text : u"";
  std::ranges::replace_if(
      units, [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }, u'?');
  return Utf8::fromUtf16(units);
}

std::string message(const xercesc::XMLException& error) { return readable(error.getMessage()); }

std::string message(const xercesc::DOMException& error) {
  const std::string text = readable(error.getMessage());
  return text.empty() ? "DOMException error code : [" + std::to_string(error.code) + "]" : text;
}

}  // namespace Qirvo::Dom
