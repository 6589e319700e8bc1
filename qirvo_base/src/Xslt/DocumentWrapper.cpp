/*
 * Translates both ways between the nodes of a Xerces DOM and the Xalan wrappers around them,
 * without a map to look them up in. From wrapper to DOM, it asks the wrapper itself. From DOM to
 * wrapper, it walks the wrapped tree down from the document and compares DOM nodes. getElementById
 * joins the two: Xerces finds the element, then the walk finds its wrapper.
 */
#include "Xslt/DocumentWrapper.h"

#include <xalanc/XercesParserLiaison/XercesAttrWrapper.hpp>
#include <xalanc/XercesParserLiaison/XercesCDATASectionWrapper.hpp>
#include <xalanc/XercesParserLiaison/XercesCommentWrapper.hpp>
#include <xalanc/XercesParserLiaison/XercesElementWrapper.hpp>
#include <xalanc/XercesParserLiaison/XercesEntityReferenceWrapper.hpp>
#include <xalanc/XercesParserLiaison/XercesProcessingInstructionWrapper.hpp>
#include <xalanc/XercesParserLiaison/XercesTextWrapper.hpp>
#include <xercesc/dom/DOM.hpp>

namespace Qirvo {
namespace {

using xalanc::XalanNode;

template <class Wrapper>
const xercesc::DOMNode* unwrap(const XalanNode& node) {
  // The cast is unchecked, so Wrapper must be Xalan's class for this node's type, which the switch
  // in domNode sees to.
  return static_cast<const Wrapper&>(node).getXercesNode();
}

/// Null for a node that is no longer part of the document.
XalanNode* wrapperOf(const xercesc::DOMNode* node, const DocumentWrapper& document) {
  if (!node) return nullptr;
  // Recursion finds the parent's wrapper first, then its children are searched. For /a/b the calls
  // go b, a, document. A detached node's parents end in null, which each level passes on.
  const xercesc::DOMNode* parent = node->getParentNode();
  const XalanNode* wrappedParent = parent == document.getXercesDocument() ? &document : wrapperOf(parent, document);
  XalanNode* child = wrappedParent ? wrappedParent->getFirstChild() : nullptr;
  while (child && document.domNode(*child) != node) child = child->getNextSibling();
  return child;
}

}  // namespace

const xercesc::DOMNode* DocumentWrapper::domNode(const XalanNode& node) const {
  switch (node.getNodeType()) {
    case DOCUMENT_NODE: return getXercesDocument();
    case ELEMENT_NODE: return unwrap<xalanc::XercesElementWrapper>(node);
    case ATTRIBUTE_NODE: return unwrap<xalanc::XercesAttrWrapper>(node);
    case TEXT_NODE: return unwrap<xalanc::XercesTextWrapper>(node);
    case CDATA_SECTION_NODE: return unwrap<xalanc::XercesCDATASectionWrapper>(node);
    case COMMENT_NODE: return unwrap<xalanc::XercesCommentWrapper>(node);
    case ENTITY_REFERENCE_NODE: return unwrap<xalanc::XercesEntityReferenceWrapper>(node);
    case PROCESSING_INSTRUCTION_NODE: return unwrap<xalanc::XercesProcessingInstructionWrapper>(node);
    // wrapperOf also gets here, when it passes the doctype among the document's children.
    default: return getXercesDocument()->getDoctype();
  }
}

xalanc::XalanElement* DocumentWrapper::getElementById(const xalanc::XalanDOMString& id) const {
  return static_cast<xalanc::XalanElement*>(wrapperOf(getXercesDocument()->getElementById(id.c_str()), *this));
}

}  // namespace Qirvo
