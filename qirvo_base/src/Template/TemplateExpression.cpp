/*
 * Prepares a template's regular expression for Boost and searches with it. The constructor first
 * cuts the group names out, keeping them in order of appearance, then compiles what is left. A
 * compile error is stored as text and turned into an exception by search.
 */
#include "Template/TemplateExpression.h"

#include <stdexcept>

#include "TraceAndThrow.h"

namespace Qirvo {

TemplateExpression::TemplateExpression(const std::string& written) : m_Text(written) {
  takeOutGroupNames();
  for (std::size_t i = 0; i < m_GroupNames.size(); ++i) {
    QIRVO_DEBUG("Match #" << i << " " << m_GroupNames[i] << " in [" << written << "]");
  }
  try {
    m_Compiled.assign(m_Text);
  } catch (const std::runtime_error& error) {
    m_CompileError = error.what();
  }
}

// "(?<year>[0-9]+)" becomes "([0-9]+)" and adds the name year. Lookbehinds such as "(?<=" have no
// name characters after the opening and stay as written, as do names with other characters, such
// as capitals.
void TemplateExpression::takeOutGroupNames() {
  constexpr std::string_view OPENING = "(?<";
  for (std::size_t group = m_Text.find(OPENING); group != std::string::npos; group = m_Text.find(OPENING, group + 1)) {
    const std::size_t name = group + OPENING.size();
    const std::size_t end = m_Text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", name);
    if (end == std::string::npos || end == name || m_Text[end] != '>') continue;
    m_GroupNames.push_back(m_Text.substr(name, end - name));
    m_Text.erase(group + 1, end - group);
  }
}

bool TemplateExpression::search(const TemplateCursor& cursor, bool onlyAtCursor, Match& match) const {
  if (!m_CompileError.empty()) fail(m_CompileError);
  try {
    // The continuous flag accepts a match only if it begins exactly at the cursor.
    return boost::regex_search(cursor.position, cursor.text->end(), match, m_Compiled,
                               onlyAtCursor ? boost::match_continuous : boost::match_default);
  } catch (const std::runtime_error& error) {
    fail(error.what());
  }
}

void TemplateExpression::fail(const std::string& reason) const {
  QIRVO_TRACE_AND_THROW("Match single failure on regex [" + m_Text + "] : Boost regex exception : " + reason);
}

}  // namespace Qirvo
