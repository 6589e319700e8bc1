#pragma once

#include <mutex>
#include <optional>
#include <xalanc/DOMSupport/XalanDocumentPrefixResolver.hpp>
#include <xalanc/XercesParserLiaison/XercesDocumentWrapper.hpp>

namespace Qirvo {

/// What an XPathDocument holds: Xalan's thread-safe wrapper, which also remembers the prefixes the document declares.
/// It does without Xalan's map from DOM nodes to its own, which makes wrapping three to six times as slow.
class DocumentWrapper : public xalanc::XercesDocumentWrapper {
 public:
  explicit DocumentWrapper(const xercesc::DOMDocument& document)
      : XercesDocumentWrapper(xalanc::XalanMemMgrs::getDefaultXercesMemMgr(), &document, true, true, false) {}

  const xalanc::PrefixResolver& prefixes() const {
    std::call_once(m_PrefixesCollected, [this] { m_Prefixes.emplace(this); });
    return *m_Prefixes;
  }

  /// The DOM node behind a node that an XPath can select.
  const xercesc::DOMNode* domNode(const xalanc::XalanNode& node) const;
  xalanc::XalanElement* getElementById(const xalanc::XalanDOMString& id) const override;

 private:
  mutable std::once_flag m_PrefixesCollected;
  mutable std::optional<xalanc::XalanDocumentPrefixResolver> m_Prefixes;
};

}  // namespace Qirvo
