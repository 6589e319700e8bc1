#pragma once

#include <memory>
#include <xalanc/XalanDOM/XalanDocument.hpp>
#include <xercesc/dom/DOMDocument.hpp>

#include "BaseExport.h"

namespace Qirvo {

/// A DOM document as XPathHelper reads it. Making one visits every node, so keep it for all questions about the
/// document. The document must outlive it and not change meanwhile. Any number of threads may evaluate on it at once.
class QIRVO_BASE_API XPathDocument {
 public:
  explicit XPathDocument(const xercesc::DOMDocument& document);

  xalanc::XalanDocument* get() const { return m_Wrapper.get(); }
  /// The DOM node behind a node that was selected in this document.
  const xercesc::DOMNode* domNode(xalanc::XalanNode* node) const;

 private:
  std::unique_ptr<xalanc::XalanDocument> m_Wrapper;
};

}  // namespace Qirvo
