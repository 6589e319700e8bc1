/*
 * Matches the data elements of a template in order against one text and adds what they produce to
 * an output node. Parse builds a tree of inner templates, but matching walks only the data
 * elements and enters an inner template when a reference names it. Each node works on a copy of
 * the cursor and writes it back on success, so a failed node consumes no text, although nodes it
 * has already appended remain. FindTemplate climbs the parent pointers, which must therefore be
 * renewed whenever a node is copied.
 */
#include "Template/TemplateNode.h"

#include <algorithm>
#include <stdexcept>

#include "ScopeExit.h"
#include "Template/TemplateOutput.h"
#include "Template/TemplateText.h"
#include "Trace.h"

namespace Qirvo {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

const DOMElement& asElement(const DOMNode* node) {
  if (!node) {
    QIRVO_TRACE("Node is NULL");
    throw std::invalid_argument("node is null");
  }
  if (node->getNodeType() != DOMNode::ELEMENT_NODE) {
    QIRVO_TRACE("NODE is not ELEMENT_NODE");
    throw std::invalid_argument("node is not an ELEMENT_NODE");
  }
  return static_cast<const DOMElement&>(*node);
}

}  // namespace

TemplateNode::TemplateNode(const TemplateNode& other)
    : m_Id(other.m_Id),
      m_MustMatchAll(other.m_MustMatchAll),
      m_Parent(other.m_Parent),
      m_Data(other.m_Data),
      m_Children(other.m_Children),
      m_MatchEnd(other.m_MatchEnd) {
  // The copied contents still point to the other node. The copy's own parent stays that of the
  // source until a new owner adopts it.
  adoptContents();
}

// Copying first means that an exception leaves this node unchanged. The moved contents then point
// to the local copy, which is about to be destroyed, so they must be adopted again.
TemplateNode& TemplateNode::operator=(const TemplateNode& other) {
  TemplateNode copy{other};
  m_Id = std::move(copy.m_Id);
  m_MustMatchAll = copy.m_MustMatchAll;
  m_Parent = copy.m_Parent;
  m_Data = std::move(copy.m_Data);
  m_Children = std::move(copy.m_Children);
  adoptContents();
  return *this;
}

void TemplateNode::adoptContents() {
  for (TemplateData& data : m_Data) data.setParent(this);
  for (TemplateNode& child : m_Children) child.setParent(this);
}

void TemplateNode::Parse(const DOMNode* node) {
  const DOMElement& element = asElement(node);
  // The later attribute wins: idTemplate overrides idInner, and the id stays as it was when both
  // are absent.
  for (const char* attribute : {"idInner", "idTemplate"}) m_Id = Dom::attribute(element, attribute).value_or(m_Id);
  m_MustMatchAll = Dom::attribute(element, "cond") == "every";

  for (const DOMElement* child : Dom::childElements(element)) {
    if (Dom::name(*child) == "InnerTemplate") {
      TemplateNode& inner = m_Children.emplace_back();
      inner.Parse(child);
      QIRVO_DEBUG("Set parent of [" << inner.m_Id << "] to [" << m_Id << " - " << this << "]");
    } else {
      m_Data.emplace_back(child);
    }
  }
  // Done after the loop, because adding a child or data element can move the earlier ones to new
  // addresses.
  adoptContents();
}

// The nearest scope wins: own children first, then the parent's, and so on outwards. A template
// can thus reach its siblings and, through its parent, itself. Among equal ids in one scope the
// first is taken.
const TemplateNode& TemplateNode::FindTemplate(const std::string& id) const {
  if (const auto child = std::ranges::find(m_Children, id, &TemplateNode::m_Id); child != m_Children.end()) {
    return *child;
  }
  if (!m_Parent) {
    QIRVO_DEBUG("Parent is [NULL]");
    throw std::logic_error("Template not found [" + id + "]");
  }
  QIRVO_DEBUG("Parent is  [" << m_Parent << "]");
  QIRVO_DEBUG("Not a child, trying parent [" << m_Parent->m_Id << "]");
  return m_Parent->FindTemplate(id);
}

bool TemplateNode::MatchTemplate(const ManagedBuffer& text, DOMNode* root) {
  if (!root) throw std::invalid_argument("root is NULL");
  const TemplateText view{text.view()};
  TemplateCursor cursor{&view};
  return match(cursor, *root);
}

bool TemplateNode::match(TemplateCursor& cursor, DOMNode& output) const {
  // Reset first, so that a failed match reports 0.
  m_MatchEnd = 0;
  TemplateCursor ahead = cursor;
  for (const TemplateData& data : m_Data) {
    QIRVO_DEBUG("Attempting match of [" << data.getFriendlyName() << "]"
                                        << (data.IsRegex() ? " ( regex )" : "( inner template)"));
    if (!data.IsRegex()) {
      followReference(data, ahead, output);
    } else if (!matchExpression(data, ahead, output)) {
      return false;
    }
  }
  m_MatchEnd = ahead.offset - cursor.offset;
  cursor = ahead;
  return true;
}

// An optional expression that is absent has not failed, also under cond="every". Stored templates may rely on that.
bool TemplateNode::matchExpression(const TemplateData& data, TemplateCursor& cursor, DOMNode& output) const {
  if (data.match(cursor, output) != TemplateData::Failed) return true;
  QIRVO_DEBUG("regex failed");
  // With minOccurs absent or 0, match fails only for a maxOccurs that allows no match, such as 0.
  // Only then does cond="every" make a difference; a required expression fails the node either
  // way.
  return !m_MustMatchAll && data.getMinOccurs() <= 0;
}

// A reference that fails never fails its node; when it is required, it leaves its element as far as it got.
void TemplateNode::followReference(const TemplateData& reference, TemplateCursor& cursor, DOMNode& output) const {
  // The holder is filled while still detached, so dropping an optional reference that failed also
  // drops its partial output.
  const auto isKept = [&](DOMNode& holder) {
    return matchReferenced(reference.getValue(), cursor, holder) || reference.getMinOccurs() > 0;
  };
  if (reference.getFriendlyName().empty()) {
    // Appending a fragment moves its children to the output and leaves the fragment empty, so it
    // is still freed here.
    const DomPtr<DOMNode> fragment{TemplateOutput::documentOf(output).createDocumentFragment()};
    if (isKept(*fragment)) output.appendChild(fragment.get());
  } else {
    auto element = TemplateOutput::createElement(output, reference.getFriendlyName());
    if (isKept(*element)) TemplateOutput::append(output, std::move(element));
  }
}

bool TemplateNode::matchReferenced(const std::string& id, TemplateCursor& cursor, DOMNode& output) const {
  // Set up before the increment, so the depth is restored on return and on every exception.
  const ScopeExit leave{[&cursor] { --cursor.depth; }};
  try {
    // Stops templates that refer to themselves, directly or through others, before they exhaust
    // the stack.
    if (++cursor.depth > MAX_REFERENCE_DEPTH) {
      throw std::runtime_error("Template references are nested too deeply at [" + id + "]");
    }
    return FindTemplate(id).match(cursor, output);
  } catch (const std::exception& error) {
    QIRVO_TRACE(error.what());
    throw;
  }
}

}  // namespace Qirvo
