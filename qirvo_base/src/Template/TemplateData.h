#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <xercesc/dom/DOMNode.hpp>

#include "BaseExport.h"
#include "ManagedBuffer.h"

namespace Qirvo {

class TemplateExpression;
class TemplateNode;
struct TemplateCursor;

/// One data element of a template: a regular expression, or a reference to an inner template.
class QIRVO_BASE_API TemplateData {
 public:
  enum NodeMatchReturn : int {
    Matched = 0,  ///< matched as often as required, which may be never
    Skipped = 1,  ///< an expression without groups matched, and its text was passed over
    Failed = 2,
  };

  /// What minOccurs and maxOccurs are when the template does not give them.
  static constexpr int NOT_SET = -1;

  TemplateData() = default;
  /// Throws std::invalid_argument unless the node is an element.
  explicit TemplateData(const xercesc::DOMNode* node);

  /// Appends an element under `root` for each match of the expression. A reference gives Failed.
  NodeMatchReturn Matches(const ManagedBuffer& text, xercesc::DOMNode* root);

  /// The expression without its group names, or the id of the inner template.
  const std::string& getValue() const { return m_Value; }
  const std::string& getFriendlyName() const { return m_FriendlyName; }
  int getMinOccurs() const { return m_MinOccurs; }
  int getMaxOccurs() const { return m_MaxOccurs; }
  bool IsRegex() const { return m_Expression != nullptr; }
  bool MustBeSuccessive() const { return m_Successive; }
  /// The characters that the last match consumed.
  std::size_t getMatchEnd() const { return m_MatchEnd; }

  const TemplateNode* getParent() const { return m_Parent; }
  void setParent(const TemplateNode* parent) { m_Parent = parent; }

 private:
  friend class TemplateNode;

  /// Moves the cursor past what it consumes.
  NodeMatchReturn match(TemplateCursor& cursor, xercesc::DOMNode& output) const;
  NodeMatchReturn repeat(TemplateCursor& cursor, xercesc::DOMNode& output) const;
  /// One attempt. Gives the length of the match, if there is one.
  std::optional<std::size_t> MatchSingle(TemplateCursor& cursor, xercesc::DOMNode& output) const;

  std::string m_Value;
  std::string m_FriendlyName;
  int m_MinOccurs = NOT_SET;
  int m_MaxOccurs = NOT_SET;
  bool m_Successive = false;
  std::shared_ptr<const TemplateExpression> m_Expression;
  const TemplateNode* m_Parent = nullptr;
  mutable std::size_t m_MatchEnd = 0;
};

}  // namespace Qirvo
