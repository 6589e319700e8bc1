#pragma once

#include <boost/regex.hpp>
#include <string>
#include <vector>

#include "Template/TemplateText.h"

namespace Qirvo {

/// The regular expression of a data element, compiled once and shared by all copies of its template. Thread-safe.
class TemplateExpression {
 public:
  using Match = boost::match_results<TemplateText::Iterator>;

  /// Takes the group names out of the expression. One that does not compile is reported only when it is used.
  explicit TemplateExpression(const std::string& written);

  /// The expression without its group names.
  const std::string& text() const { return m_Text; }
  const std::vector<std::string>& groupNames() const { return m_GroupNames; }
  bool hasGroups() const { return m_CompileError.empty() && m_Compiled.mark_count() > 0; }

  /// Searches what follows the cursor as a text of its own. Throws std::runtime_error when the library fails.
  bool search(const TemplateCursor& cursor, bool onlyAtCursor, Match& match) const;

 private:
  void takeOutGroupNames();
  [[noreturn]] void fail(const std::string& reason) const;

  std::string m_Text;
  std::vector<std::string> m_GroupNames;
  boost::regex m_Compiled;
  std::string m_CompileError;
};

}  // namespace Qirvo
