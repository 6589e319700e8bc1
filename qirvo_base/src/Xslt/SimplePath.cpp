/*
 * Parses a small subset of XPath into a list of element names and follows it through a Xerces DOM.
 * The search goes depth first and carries a bit set of the steps that may match next, so one pass
 * covers all the ways a "//" could be met. It stops at the first match.
 */
#include "Xslt/SimplePath.h"

#include <limits>
#include <xercesc/dom/DOM.hpp>

#include "Utf8.h"

namespace Qirvo {
namespace {

using xercesc::DOMNode;
using xercesc::XMLString;

bool skip(std::string_view& text, std::string_view start) {
  if (!text.starts_with(start)) return false;
  text.remove_prefix(start.size());
  return true;
}

bool isPlainName(std::string_view text) {
  constexpr std::string_view CHARACTERS = "0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Digits sort before all the other characters allowed, so this rejects a leading digit. Names
  // with a hyphen, a dot or a non-ASCII letter are rejected too.
  return !text.empty() && text.front() > '9' && text.find_first_not_of(CHARACTERS) == std::string_view::npos;
}

const DOMNode* attributeOf(const DOMNode& node, const std::u16string& name) {
  const DOMNode* attribute = node.getAttributes() ? node.getAttributes()->getNamedItem(name.c_str()) : nullptr;
  // A name without a prefix means an attribute in no namespace.
  return attribute && !attribute->getNamespaceURI() ? attribute : nullptr;
}

}  // namespace

std::optional<SimplePath> SimplePath::parse(std::string_view xpath, std::string_view namespaceOfX) {
  if (namespaceOfX.empty()) return std::nullopt;
  SimplePath path;
  path.m_Namespace = Utf8::toUtf16(namespaceOfX);
  while (true) {
    // Allows 63 elements at most, since the text or attribute needs a bit of its own after theirs.
    if (!skip(xpath, "/") || path.m_Elements.size() == std::numeric_limits<Steps>::digits) return std::nullopt;
    if (skip(xpath, "/")) path.m_AtAnyDepth |= Steps{1} << path.m_Elements.size();
    if (!skip(xpath, "x:")) break;
    const std::string_view name = xpath.substr(0, xpath.find('/'));
    if (!isPlainName(name)) return std::nullopt;
    path.m_Elements.push_back(Utf8::toUtf16(name));
    xpath.remove_prefix(name.size());
  }
  if (path.m_Elements.empty()) return std::nullopt;
  if (xpath == "text()") return path;
  if (!skip(xpath, "@") || !isPlainName(xpath)) return std::nullopt;
  path.m_Attribute = Utf8::toUtf16(xpath);
  return path;
}

// Take "//x:GrpHdr/x:MsgId/text()", where m_AtAnyDepth is 1. The document starts with open = 1,
// and the root element keeps 1. GrpHdr adds 2, which makes 3. In MsgId, step 1 gives 4 and the
// "//" keeps 1, so open is 5. Bit 2 is the last step, so MsgId's first text matches. A child left
// with no bits is skipped with all below it.
const DOMNode* SimplePath::search(const DOMNode& parent, Steps open) const {
  const bool atLastStep = (open >> m_Elements.size() & 1) != 0;
  if (atLastStep && !m_Attribute.empty()) {
    // An element's attributes come before its children in document order.
    if (const DOMNode* attribute = attributeOf(parent, m_Attribute)) return attribute;
  }
  for (const DOMNode* child = parent.getFirstChild(); child; child = child->getNextSibling()) {
    // As in Xalan, a CDATA node is no text. MessageParser makes none.
    if (child->getNodeType() == DOMNode::TEXT_NODE) {
      if (atLastStep && m_Attribute.empty()) return child;
    } else if (const Steps below = (open & m_AtAnyDepth) | stepsAfter(*child, open)) {
      if (const DOMNode* match = search(*child, below)) return match;
    }
  }
  return nullptr;
}

SimplePath::Steps SimplePath::stepsAfter(const DOMNode& element, Steps open) const {
  Steps next = 0;
  for (std::size_t i = 0; i < m_Elements.size(); ++i) {
    // Matching step i opens step i + 1, hence 2 and not 1 is shifted. Several steps can match the
    // same element.
    if ((open >> i & 1) != 0 && XMLString::equals(element.getLocalName(), m_Elements[i].c_str())) next |= Steps{2} << i;
  }
  return next != 0 && XMLString::equals(element.getNamespaceURI(), m_Namespace.c_str()) ? next : 0;
}

}  // namespace Qirvo
