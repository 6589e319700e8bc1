#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <xercesc/dom/DOMDocument.hpp>

namespace Qirvo {

/// An XPath such as "//x:GrpHdr/x:MsgId/text()" or "/x:Document//x:Amt/@Ccy": elements with the prefix "x" and no
/// predicates, then a text or an attribute. It is followed in the DOM itself and only as far as its first match, where
/// Xalan would wrap the whole document and collect every match.
class SimplePath {
 public:
  /// Nothing for any other XPath.
  static std::optional<SimplePath> parse(std::string_view xpath, std::string_view namespaceOfX);

  /// The first match in document order, or null.
  const xercesc::DOMNode* firstIn(const xercesc::DOMDocument& document) const { return search(document, 1); }

 private:
  /// Bit i says that step i applies below a node; the bit after the last element's stands for the text or attribute.
  using Steps = std::uint64_t;

  SimplePath() = default;
  const xercesc::DOMNode* search(const xercesc::DOMNode& parent, Steps open) const;
  Steps stepsAfter(const xercesc::DOMNode& element, Steps open) const;

  std::u16string m_Namespace;
  std::vector<std::u16string> m_Elements;
  std::u16string m_Attribute;  ///< empty when the path ends in a text
  Steps m_AtAnyDepth = 0;      ///< the steps that follow "//"
};

}  // namespace Qirvo
