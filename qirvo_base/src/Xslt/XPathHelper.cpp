/*
 * Evaluates XPath expressions with Xalan and turns the selected nodes into UTF-8 text. Evaluate
 * and EvaluateNodes build a prefix resolver and call select, which compiles and runs the
 * expression in the thread's Evaluator and takes the answer out with a reader, firstNode or
 * allNodes, before the contexts are reset. TextOfSimplePath walks the DOM without that evaluator,
 * but shares the opening trace and the serializing step. A failed evaluation passes through
 * rethrowEvaluationFailure, so that a standard exception leaves.
 */
#include "Xslt/XPathHelper.h"

#include <optional>
#include <sstream>
#include <stdexcept>
#include <xalanc/PlatformSupport/FormatterListener.hpp>
#include <xalanc/PlatformSupport/XalanOutputStreamPrintWriter.hpp>
#include <xalanc/PlatformSupport/XalanStdOutputStream.hpp>
#include <xalanc/XMLSupport/FormatterTreeWalker.hpp>
#include <xalanc/XMLSupport/XalanXMLSerializerFactory.hpp>
#include <xalanc/XPath/XObjectFactoryDefault.hpp>
#include <xalanc/XPath/XPath.hpp>
#include <xalanc/XPath/XPathConstructionContextDefault.hpp>
#include <xalanc/XPath/XPathEnvSupportDefault.hpp>
#include <xalanc/XPath/XPathExecutionContextDefault.hpp>
#include <xalanc/XPath/XPathParserException.hpp>
#include <xalanc/XPath/XPathProcessorImpl.hpp>
#include <xalanc/XalanDOM/XalanDOMException.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeDOMSupport.hpp>
#include <xercesc/sax/SAXException.hpp>

#include "Dom.h"
#include "ScopeExit.h"
#include "TraceAndThrow.h"
#include "TypeName.h"
#include "Utf8.h"
#include "Xslt/DocumentWrapper.h"
#include "Xslt/SimplePath.h"
#include "Xslt/XalanText.h"
#include "Xslt/XmlThreadSpecific.h"

namespace Qirvo {
namespace {

using xalanc::XalanDocument;
using xalanc::XalanDOMString;
using xalanc::XalanNode;

/// Binds "x" alone when it is given a namespace. Otherwise it searches the document, but only once a prefix is met.
class Prefixes : public xalanc::PrefixResolver {
 public:
  Prefixes(const XalanDocument& document, std::string_view uriOfX) : m_Document(document), m_UriOfX(toXalan(uriOfX)) {}

  const XalanDOMString* getNamespaceForPrefix(const XalanDOMString& prefix) const override {
    // An empty namespace hands the question to the document's declarations. With one, say urn:a, x
    // gives urn:a and y gives null, even if the document declares y.
    if (m_UriOfX.empty()) return declared().getNamespaceForPrefix(prefix);
    return prefix == u"x" ? &m_UriOfX : nullptr;
  }
  const XalanDOMString& getURI() const override { return m_UriOfX; }

 private:
  const PrefixResolver& declared() const {
    if (const auto* wrapper = dynamic_cast<const DocumentWrapper*>(&m_Document)) return wrapper->prefixes();
    return m_Declared ? *m_Declared : m_Declared.emplace(&m_Document);
  }

  const XalanDocument& m_Document;
  XalanDOMString m_UriOfX;
  // Mutable because Xalan asks through a const method. Each evaluation has its own Prefixes, so no
  // two threads fill this at once.
  mutable std::optional<xalanc::XalanDocumentPrefixResolver> m_Declared;
};

/// Xalan's own context also prints each syntax error to standard error.
class QuietConstructionContext : public xalanc::XPathConstructionContextDefault {
 public:
  void problem(eSource /*source*/, eClassification classification, const XalanDOMString& message,
               const xercesc::Locator* locator, const XalanNode* /*node*/) override {
    // Warnings and messages are dropped; an error throws, which ends the evaluation and reaches
    // the handler in select.
    if (classification == eError) throw xalanc::XPathParserException(message, getMemoryManager(), locator);
  }
  void problem(eSource source, eClassification classification, const XalanDOMString& message,
               const XalanNode* node) override {
    problem(source, classification, message, nullptr, node);
  }
};

/// Kept for each thread, since making these parts costs as much as an evaluation. It holds nothing between calls.
class Evaluator {
 public:
  // The reader gets the result while the contexts that made it still hold it, so what it returns
  // must not refer to the result itself. Nor may it start another evaluation on this thread, which
  // would reset the same contexts under it.
  template <class Read>
  auto evaluate(const std::string& xpath, XalanDocument& document, const Prefixes& prefixes, Read read) {
    // Declared first, so it runs last: the result and the compiled expression are destroyed before
    // the contexts are reset. It also runs when an exception leaves, so a failed evaluation leaves
    // nothing for the next.
    const ScopeExit forget{[this] {
      m_Execution.reset();
      m_Construction.reset();
    }};
    xalanc::XPath compiled{m_Execution.getMemoryManager()};
    xalanc::XPathProcessorImpl{}.initXPath(compiled, m_Construction, toXalan(xpath), prefixes);
    const xalanc::XObjectPtr result = compiled.execute(&document, prefixes, m_Execution);
    if (result.null()) {
      QIRVO_TRACE("Null result returned for xpath [" << xpath << "]");
      // The type comes from the reader, which is not called: a null pointer for firstNode, an
      // empty list for allNodes.
      return decltype(read(*result, m_Execution)){};
    }
    return read(*result, m_Execution);
  }

 private:
  QuietConstructionContext m_Construction;
  xalanc::XPathEnvSupportDefault m_Environment;
  xalanc::XalanSourceTreeDOMSupport m_DomSupport;
  xalanc::XObjectFactoryDefault m_Objects;
  // Stays last, since members are built in order and this one takes references to the three above.
  xalanc::XPathExecutionContextDefault m_Execution{m_Environment, m_DomSupport, m_Objects};
};

XmlThreadSpecific<Evaluator> evaluator;

std::string codeOf(const xalanc::XalanDOMException& error) { return std::to_string(error.getExceptionCode()); }

std::string describe(const xalanc::XSLException& error) {
  // An unknown position is the largest unsigned number, which reads better as -1.
  return Dom::readable(error.getMessage().c_str()) + " at " +
         std::to_string(static_cast<long long>(error.getLineNumber())) + ", " +
         std::to_string(static_cast<long long>(error.getColumnNumber()));
}

// Call it from a catch block: the bare throw needs a current exception, and without one the
// program ends. Handlers go from derived to base, since XPathParserException is an XSLException
// and would otherwise be reported as one. Xalan's exceptions become std::runtime_error, while a
// standard exception keeps its type.
[[noreturn]] void rethrowEvaluationFailure() {
  try {
    throw;
  } catch (const xalanc::XalanDOMException& error) {
    QIRVO_TRACE_AND_THROW("DOM Exception received while evaluating xpath. Code is : " + codeOf(error));
  } catch (const xalanc::XPathParserException& error) {
    QIRVO_TRACE_AND_THROW("XPath Exception reading xpath from context node : " + describe(error));
  } catch (const xalanc::XSLException& error) {
    QIRVO_TRACE_AND_THROW("XSL Exception reading xpath from context node : " + describe(error));
  } catch (const std::exception& error) {
    QIRVO_TRACE("Exception reading xpath from context node : " << typeName(error) << " [" << error.what() << "]");
    throw;
  } catch (...) {
    QIRVO_TRACE("Unexpected error reading xpath from context node.");
    throw std::runtime_error("Unexpected error evaluating xpath from context node");
  }
}

void startEvaluation(const std::string& xpath, bool hasDocument, std::string_view uriOfX) {
  QIRVO_DEBUG("Evaluating [" << xpath << "] ...");
  if (!hasDocument) QIRVO_TRACE_AND_THROW("Empty document received. Can't evaluate XPATH.");
  if (!uriOfX.empty()) {
    QIRVO_DEBUG("Using simple prefix resolver : Prefix [x], NamespaceURI [" << uriOfX << "], URI []");
  }
}

Prefixes prefixesFor(const std::string& xpath, const XalanDocument* document, std::string_view uriOfX) {
  // Must come first: it throws for a null document, which the next line dereferences.
  startEvaluation(xpath, document != nullptr, uriOfX);
  return {*document, uriOfX};
}

template <class Read>
auto select(const std::string& xpath, XalanDocument& document, const Prefixes& prefixes, Read read) {
  try {
    return evaluator.get().evaluate(xpath, document, prefixes, read);
  } catch (...) {
    rethrowEvaluationFailure();
  }
}

// nodeset() throws when the expression gives something else: count(//a) is a number, so it ends as
// std::runtime_error, not as null.
XalanNode* firstNode(const xalanc::XObject& result, xalanc::XPathExecutionContext& /*context*/) {
  return result.nodeset().getLength() > 0 ? result.nodeset().item(0) : nullptr;
}

xalanc::NodeRefList allNodes(const xalanc::XObject& result, xalanc::XPathExecutionContext& context) {
  QIRVO_DEBUG("Result read.");
  QIRVO_DEBUG("Result is available : [" << fromXalan(result.str(context)) << "]");
  const xalanc::NodeRefListBase& nodes = result.nodeset();
  QIRVO_DEBUG("Node list contains [" << nodes.getLength() << "] nodes");
  QIRVO_DEBUG("Done");
  // The copy has its own list and the default memory manager, so it outlives the reset of the
  // contexts. It copies pointers; the nodes still belong to the document.
  return xalanc::NodeRefList{nodes, xalanc::XalanMemMgrs::getDefaultXercesMemMgr()};
}

std::string writeXml(const XalanNode& node) {
  auto& memory = xalanc::XalanMemMgrs::getDefaultXercesMemMgr();
  std::ostringstream text;
  xalanc::XalanStdOutputStream stream{text};
  xalanc::XalanOutputStreamPrintWriter writer{stream};
  const XalanDOMString none;
  // The first false turns indenting off, so no white space is added; the second leaves out the XML
  // declaration.
  const xalanc::XalanMemMgrAutoPtr<xalanc::FormatterListener> formatter{
      memory, xalanc::XalanXMLSerializerFactory::create(memory, writer, none, false, 0, toXalan("UTF-8"), none, none,
                                                        none, false, none)};
  // The walker itself starts and ends a document node.
  const bool isDocument = node.getNodeType() == XalanNode::DOCUMENT_NODE;
  if (!isDocument) formatter->startDocument();
  xalanc::FormatterTreeWalker{*formatter}.traverseSubtree(&node);
  // Ending the document flushes the serializer's buffer, so the text may be read only after this.
  if (!isDocument) formatter->endDocument();
  return std::move(text).str();
}

std::string toXml(const XalanNode& node) {
  // TranscodingError is a XalanDOMException, so its handler has to come first.
  try {
    return writeXml(node);
  } catch (const XalanDOMString::TranscodingError& error) {
    QIRVO_TRACE_AND_THROW("Error transcoding [to local code page] received while serializing node. Code is : " +
                          codeOf(error));
  } catch (const xalanc::XalanDOMException& error) {
    QIRVO_TRACE_AND_THROW("DOM Exception received while serializing node. Code is : " + codeOf(error));
  } catch (const xercesc::SAXException& error) {
    QIRVO_TRACE_AND_THROW("SAX Exception received while serializing node. Message : " +
                          Dom::readable(error.getMessage()));
  }
}

// Escaping happens in the XML branch alone: an ampersand inside an element comes out as an entity,
// while the text node by itself gives the bare character.
std::string toText(const XalanNode& node) {
  switch (node.getNodeType()) {
    case XalanNode::ELEMENT_NODE:
    case XalanNode::DOCUMENT_NODE: return toXml(node);
    case XalanNode::ATTRIBUTE_NODE:
    case XalanNode::TEXT_NODE:
    case XalanNode::CDATA_SECTION_NODE: return XPathHelper::SerializeToString(node.getNodeValue());
    default:
      QIRVO_TRACE("Serialization to string of [" << node.getNodeType() << "] type node is not implemented");
      return {};
  }
}

// The node must be a text or an attribute, because the DOM gives an element a null value.
std::string toText(const xercesc::DOMNode& node) { return Utf8::fromUtf16(node.getNodeValue()); }

// No node and an empty value both give the empty text, so a caller that must tell them apart has
// to test the node first.
template <class Node>
std::string serialize(const Node* node) {
  if (!node) {
    QIRVO_DEBUG("Empty result returned.");
    return {};
  }
  std::string text = toText(*node);
  QIRVO_DEBUG("Nonempty result serialized.");
  return text;
}

}  // namespace

XalanNode* XPathHelper::Evaluate(const std::string& xpath, XalanDocument* document, const std::string& namespaceUri) {
  // Looks at the spelling alone: x:Id and //x:Id use the namespace, while //a[x:Id] matches
  // neither test, so there x is looked up in the document's declarations.
  const bool usesX = xpath.starts_with("x:") || xpath.find("/x:") != std::string::npos;
  const Prefixes prefixes = prefixesFor(xpath, document, usesX ? namespaceUri : std::string_view{});
  return select(xpath, *document, prefixes, firstNode);
}

xalanc::NodeRefList XPathHelper::EvaluateNodes(const std::string& xpath, XalanDocument* document,
                                               const std::string& namespaceUri) {
  // Unlike Evaluate, this passes the namespace on whatever the XPath looks like, so once it is
  // given, the document's own prefixes are unknown here.
  const Prefixes prefixes = prefixesFor(xpath, document, namespaceUri);
  QIRVO_DEBUG("Selecting a single node");
  // The context node is the document, which has none of the three.
  QIRVO_DEBUG("Context node found. Namespace URI is []; prefix is []; local name is []");
  return select(xpath, *document, prefixes, allNodes);
}

std::optional<std::string> XPathHelper::TextOfSimplePath(const std::string& xpath, const xercesc::DOMDocument& document,
                                                         const std::string& namespaceUri) {
  const auto path = SimplePath::parse(xpath, namespaceUri);
  // Nothing means that the caller has to use Evaluate instead; an empty text means that the path
  // was followed and gave no node or an empty one.
  if (!path) return std::nullopt;
  startEvaluation(xpath, true, namespaceUri);
  return serialize(path->firstIn(document));
}

std::string XPathHelper::SerializeToString(const XalanNode* node) { return serialize(node); }

std::string XPathHelper::SerializeToString(const XalanDOMString& text) {
  try {
    return fromXalan(text);
  } catch (const std::runtime_error&) {
    QIRVO_TRACE_AND_THROW("Error transcoding [to local code page]. Code is : " +
                          codeOf(XalanDOMString::TranscodingError{}));
  }
}

}  // namespace Qirvo
