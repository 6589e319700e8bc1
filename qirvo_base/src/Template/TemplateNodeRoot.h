#pragma once

#include <cstddef>
#include <string_view>

#include "BaseExport.h"
#include "Template/TemplateNode.h"

namespace Qirvo {

/// The document element of a template. It produces one element, named by its id, and matches only its first inner
/// template into it; the others are there to be referred to.
class QIRVO_BASE_API TemplateNodeRoot : public TemplateNode {
 public:
  void Parse(const xercesc::DOMNode* node) override;

  bool MatchTemplate(const ManagedBuffer& text, xercesc::DOMNode* root) override;
  bool MatchTemplate(std::string_view text, xercesc::DOMNode* root);

  /// As in TemplateParser.
  std::size_t getConsumedBytes() const { return m_ConsumedBytes; }

 private:
  bool m_JoinsCrLf = false;
  std::size_t m_ConsumedBytes = 0;
};

}  // namespace Qirvo
