/*
 * Reads one data element of a template from its attributes and applies its expression to the text
 * at a cursor. Control runs from match, which measures the distance covered, through repeat, which
 * applies the occurrence limits, to MatchSingle, which makes one attempt and emits its element.
 * The cursor links the attempts: each hit moves it to the end of the match, where the next search
 * starts. Matches supplies a fresh cursor, while TemplateNode calls match with its own, so that
 * successive elements consume the text in turn.
 */
#include "Template/TemplateData.h"

#include <limits>
#include <stdexcept>
#include <xercesc/util/OutOfMemoryException.hpp>

#include "StringUtil.h"
#include "Template/TemplateExpression.h"
#include "Template/TemplateOutput.h"
#include "TraceAndThrow.h"

namespace Qirvo {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

constexpr int UNBOUNDED = std::numeric_limits<int>::max();

const DOMElement& asElement(const DOMNode* node) {
  if (!node) throw std::invalid_argument("Parmeter [node] passed to TemplateData is null.");
  if (node->getNodeType() != DOMNode::ELEMENT_NODE) {
    throw std::invalid_argument("Parmeter [node] passed to TemplateData is not an [ELEMENT_NODE], but [" +
                                std::to_string(node->getNodeType()) + "]");
  }
  return static_cast<const DOMElement&>(*node);
}

// An absent attribute gives -1, "unbounded" the largest int, and "2" gives 2. An absent minOccurs
// thus behaves like 0, since no count is below -1.
int occurrences(const DOMElement& element, std::string_view attribute) {
  const auto text = Dom::attribute(element, attribute);
  if (!text) return TemplateData::NOT_SET;
  return *text == "unbounded" ? UNBOUNDED : StringUtil::ParseInt(*text);
}

// Names go to the groups by position, so an unnamed group before a named one takes its name. Templates rely on that.
void readGroups(const TemplateExpression::Match& match, const std::vector<std::string>& names, const TemplateText& text,
                DOMElement* element) {
  // Group 0 is the whole match, so the named groups start at 1. With names {id} and the expression
  // "(x)(y)", group 1 is written as id and group 2 is only logged.
  for (std::size_t number = 1; number < match.size(); ++number) {
    const auto& group = match[static_cast<int>(number)];
    // A group that took no part in the match still yields its attribute, with an empty value.
    const std::string value = group.matched ? text.between(group.first, group.second) : std::string{};
    if (number > names.size()) {
      QIRVO_DEBUG("Match #" << number << " [<unnamed>] = [" << value << "] size : " << value.size());
      continue;
    }
    const std::string& name = names[number - 1];
    QIRVO_DEBUG("Match #" << number << " [" << name << "] = [" << StringUtil::Abbreviated(value, 100)
                          << "] size : " << value.size());
    if (element) TemplateOutput::setAttribute(*element, name, value);
  }
}

}  // namespace

TemplateData::TemplateData(const DOMNode* node) {
  const DOMElement& element = asElement(node);
  m_Value = Dom::attribute(element, "value").value_or("");
  m_FriendlyName = Dom::attribute(element, "friendlyName").value_or("");
  m_MinOccurs = occurrences(element, "minOccurs");
  m_MaxOccurs = occurrences(element, "maxOccurs");
  m_Successive = Dom::attribute(element, "succ") == "true";
  // Without this key the expression stays null, which is how IsRegex recognises a reference, and
  // the value remains the id of the inner template.
  if (Dom::attribute(element, "key") == "Regex") {
    m_Expression = std::make_shared<const TemplateExpression>(m_Value);
    m_Value = m_Expression->text();
  }
}

TemplateData::NodeMatchReturn TemplateData::Matches(const ManagedBuffer& text, DOMNode* root) {
  if (!IsRegex()) {
    QIRVO_DEBUG("NOT REGEX");
    return Failed;
  }
  if (!root) {
    QIRVO_TRACE("Match attempted on a null document ( root )");
    throw std::invalid_argument("TemplateData::Matches attempted on a null document ( root )");
  }
  // Called only for its exception, so that a node without a document is refused even when nothing
  // would match.
  TemplateOutput::documentOf(*root);
  const TemplateText view{text.view()};
  TemplateCursor cursor{&view};
  return match(cursor, *root);
}

TemplateData::NodeMatchReturn TemplateData::match(TemplateCursor& cursor, DOMNode& output) const {
  try {
    const std::size_t start = cursor.offset;
    const NodeMatchReturn result = repeat(cursor, output);
    // Set after a failure too: when minOccurs is 3 and two matches were found, the cursor and this
    // length cover those two, and their elements stay in the output. TemplateNode guards its
    // caller's position by passing a copy of the cursor.
    m_MatchEnd = cursor.offset - start;
    return result;
  } catch (const xercesc::OutOfMemoryException& error) {
    // This library exception does not derive from std::exception, so the handlers further up would
    // miss it untranslated.
    QIRVO_TRACE_AND_THROW("Match single failure : out of memory [" + Dom::readable(error.getMessage()) + "]");
  }
}

// With minOccurs 2 and maxOccurs 3, one match gives Failed, two give Matched, and a third ends the
// loop so that a fourth stays unread. A maxOccurs of 0 fails without an attempt. Under a finite
// limit empty matches count like others.
TemplateData::NodeMatchReturn TemplateData::repeat(TemplateCursor& cursor, DOMNode& output) const {
  const int limit = m_MaxOccurs == NOT_SET ? UNBOUNDED : m_MaxOccurs;
  if (limit <= 0) return Failed;

  int count = 0;
  while (const auto length = MatchSingle(cursor, output)) {
    // An expression without groups is passed over once, whatever maxOccurs says.
    if (!m_Expression->hasGroups()) {
      QIRVO_DEBUG("REGEX matched; eyecatcher [SKIP] " << m_FriendlyName);
      return Skipped;
    }
    // An empty match would come again without end.
    if (++count == limit || (*length == 0 && limit == UNBOUNDED)) return Matched;
  }
  if (count < m_MinOccurs) {
    QIRVO_DEBUG("REGEX not matched; node failed " << m_FriendlyName);
    return Failed;
  }
  QIRVO_DEBUG("REGEX not matched; node skipped " << m_FriendlyName << " minOccurs=" << m_MinOccurs);
  return Matched;
}

std::optional<std::size_t> TemplateData::MatchSingle(TemplateCursor& cursor, DOMNode& output) const {
  const TemplateText& text = *cursor.text;
  QIRVO_DEBUG("Trying MatchSingle of [" << m_Value << "] in ["
                                        << StringUtil::Abbreviated(text.peek(cursor.position, 11), 10) << "]");
  // The succ attribute binds only expressions with groups; one without groups may always search
  // ahead for its text.
  const bool onlyAtCursor = m_Successive && m_Expression->hasGroups();
  TemplateExpression::Match match;
  if (!m_Expression->search(cursor, onlyAtCursor, match)) {
    QIRVO_DEBUG((onlyAtCursor ? "Trying match single returning FAIL ( not starting at index 0 )"
                              : "Trying match single returning FAIL ( regex not matched )"));
    return std::nullopt;
  }

  if (!m_Expression->hasGroups()) {
    QIRVO_DEBUG("Trying match single returning SKIP [ between "
                << text.distance(cursor.position, match[0].first) << " and "
                << text.distance(cursor.position, match[0].second) << "]");
  } else if (m_FriendlyName.empty()) {
    readGroups(match, m_Expression->groupNames(), text, nullptr);
    QIRVO_DEBUG("REGEX match; eyecatcher [ADD]");
  } else {
    // The element is filled before it is attached, so a value that XML cannot hold throws without
    // leaving a half-built element in the output.
    auto element = TemplateOutput::createElement(output, m_FriendlyName);
    readGroups(match, m_Expression->groupNames(), text, element.get());
    QIRVO_DEBUG("REGEX match; node added " << m_FriendlyName);
    TemplateOutput::append(output, std::move(element));
  }
  // Text skipped before the match is consumed as well. In "--ab" the expression "(a)(b)" moves the
  // cursor by 4, yet the length returned is 2.
  cursor.moveTo(match[0].second);
  return text.distance(match[0].first, match[0].second);
}

}  // namespace Qirvo
