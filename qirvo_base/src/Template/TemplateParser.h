#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "BaseExport.h"
#include "Template/TemplateNodeRoot.h"

namespace Qirvo {

/// A template file, ready to cut flat text into XML. Used by one thread at a time; copies are independent.
class QIRVO_BASE_API TemplateParser {
 public:
  TemplateParser() = default;
  /// Throws std::invalid_argument for an empty name and std::runtime_error for a file that cannot be parsed.
  explicit TemplateParser(const std::string& templateFile);

  /// Matches from the start of the text, which is read in place and only as far as need be, and appends one element
  /// under `root`. False when a required expression does not match; what was appended until then stays.
  /// Throws std::invalid_argument for a text without a data area, and std::logic_error or std::runtime_error for a
  /// fault of the template.
  bool Matches(std::string_view text, xercesc::DOMNode* root);
  bool Matches(const ManagedBuffer& text, xercesc::DOMNode* root) { return Matches(text.view(), root); }

  /// The characters that the last match consumed. With crlfMode "LF", a CR LF counts as one.
  std::size_t getMatchEnd() const { return m_Root.getMatchEnd(); }
  /// The same in bytes of the text as it was given, which is where the next record starts.
  std::size_t getConsumedBytes() const { return m_Root.getConsumedBytes(); }

  const TemplateNodeRoot& getRoot() const { return m_Root; }
  const std::string& getTemplateFile() const { return m_TemplateFile; }

 private:
  TemplateNodeRoot m_Root;
  std::string m_TemplateFile;
};

}  // namespace Qirvo
