#pragma once

#include <optional>
#include <string>
#include <xalanc/XPath/NodeRefList.hpp>
#include <xalanc/XalanDOM/XalanDOMString.hpp>

#include "BaseExport.h"
#include "Xslt/XPathDocument.h"

namespace Qirvo {

/// Selects nodes by XPath and turns them into text. Thread-safe.
///   const XPathDocument view{*document};
///   const std::string id = XPathHelper::SerializeToString(XPathHelper::Evaluate("//x:Id/text()", view.get(), uri));
///
/// Nodes belong to the document they were selected in. Selecting throws std::runtime_error for a null document and for
/// an XPath that is malformed or gives no node set.
class QIRVO_BASE_API XPathHelper {
 public:
  XPathHelper() = delete;

  /// The first node selected, or null. The document's own prefixes apply, unless a namespace is given and the XPath
  /// starts with "x:" or holds "/x:": then "x" stands for that namespace and is the only prefix.
  static xalanc::XalanNode* Evaluate(const std::string& xpath, xalanc::XalanDocument* document,
                                     const std::string& namespaceUri = {});
  /// Every node selected. When a namespace is given, "x" stands for it and is the only prefix.
  static xalanc::NodeRefList EvaluateNodes(const std::string& xpath, xalanc::XalanDocument* document,
                                           const std::string& namespaceUri = {});
  /// What Evaluate and SerializeToString would give, without the cost of an XPathDocument. Nothing unless a namespace
  /// is given and the XPath is a plain path of "x:" elements to a text or an attribute, as "//x:GrpHdr/x:MsgId/text()".
  static std::optional<std::string> TextOfSimplePath(const std::string& xpath, const xercesc::DOMDocument& document,
                                                     const std::string& namespaceUri);

  /// An element or a document as XML without a declaration; the value of an attribute, a text or a CDATA section;
  /// the empty text for null and for any other node.
  static std::string SerializeToString(const xalanc::XalanNode* node);
  /// The text in UTF-8.
  static std::string SerializeToString(const xalanc::XalanDOMString& text);
};

}  // namespace Qirvo
