#pragma once

#include <mutex>
#include <optional>
#include <xalanc/DOMSupport/XalanDocumentPrefixResolver.hpp>
#include <xalanc/XercesParserLiaison/XercesDocumentWrapper.hpp>

namespace Qirvo {

/// What an XPathDocument holds: Xalan's thread-safe wrapper, which also remembers the prefixes the document declares.
class DocumentWrapper : public xalanc::XercesDocumentWrapper {
 public:
  explicit DocumentWrapper(const xercesc::DOMDocument& document)
      : XercesDocumentWrapper(xalanc::XalanMemMgrs::getDefaultXercesMemMgr(), &document, true, true, true) {}

  const xalanc::PrefixResolver& prefixes() const {
    std::call_once(m_PrefixesCollected, [this] { m_Prefixes.emplace(this); });
    return *m_Prefixes;
  }

 private:
  mutable std::once_flag m_PrefixesCollected;
  mutable std::optional<xalanc::XalanDocumentPrefixResolver> m_Prefixes;
};

}  // namespace Qirvo
