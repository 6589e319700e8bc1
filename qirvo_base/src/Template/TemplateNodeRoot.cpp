/*
 * Runs a whole template on a text: it adds the result element, matches the first inner template
 * into it and records how much text was used.
 */
#include "Template/TemplateNodeRoot.h"

#include <stdexcept>

#include "Template/TemplateOutput.h"
#include "Template/TemplateText.h"
#include "Trace.h"

namespace Qirvo {

void TemplateNodeRoot::Parse(const xercesc::DOMNode* node) {
  TemplateNode::Parse(node);
  // The cast relies on the base Parse having thrown already for null or a node that is not an
  // element.
  m_JoinsCrLf = Dom::attribute(static_cast<const xercesc::DOMElement&>(*node), "crlfMode") == "LF";
}

bool TemplateNodeRoot::MatchTemplate(const ManagedBuffer& text, xercesc::DOMNode* root) {
  return MatchTemplate(text.view(), root);
}

bool TemplateNodeRoot::MatchTemplate(std::string_view text, xercesc::DOMNode* root) {
  if (!root) throw std::invalid_argument("Root node of the document passed to match is NULL");
  // Only a null pointer is refused; an empty text with a valid pointer is matched.
  if (!text.data()) throw std::invalid_argument("Buffer passed to match is empty.");
  if (m_Children.empty()) throw std::logic_error("Template [" + m_Id + "] has no inner template to match");
  if (m_JoinsCrLf) QIRVO_DEBUG("Replacing CRLF with LF");

  // Attached before matching, so the element stays in the document even when the match fails.
  TemplateOutput::append(*root, TemplateOutput::createElement(*root, m_Id));
  const TemplateText view{text, m_JoinsCrLf};
  TemplateCursor cursor{&view};
  const bool matched = m_Children.front().match(cursor, *root->getLastChild());
  // A failed match leaves the cursor at the start, so both figures are then 0.
  m_MatchEnd = cursor.offset;
  m_ConsumedBytes = cursor.position.byte() - text.data();
  return matched;
}

}  // namespace Qirvo
