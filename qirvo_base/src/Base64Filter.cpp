#include "Base64Filter.h"

#include "AppException.h"
#include "Base64.h"
#include "Trace.h"
#include "TraceAndThrow.h"
#include "TypeName.h"
#include "Utf8.h"
#include "XmlUtil.h"
#include "Xslt/XPathHelper.h"

namespace Qirvo {
namespace {

using xercesc::DOMDocument;
using xercesc::DOMNode;

struct Selection {
  DOMNode* node;
  std::string value;
};

Selection select(DOMDocument& document, const std::string& xpath) {
  QIRVO_DEBUG("About to create wrapper");
  const XPathDocument view{document};
  QIRVO_DEBUG("About to evaluate xpath");
  xalanc::XalanNode* node = XPathHelper::Evaluate(xpath, view.get());
  if (!node) {
    const NameValueCollection info{{"XPath", xpath}, {"Document", XmlUtil::SerializeToString(&document)}};
    throw AppException("XPath evaluation returned an empty node. Check the input document and the XPath.",
                       EventType::Error, &info);
  }
  // Text cannot take the place of the document element.
  if (view.domNode(node) == document.getDocumentElement()) node = view.get();

  QIRVO_DEBUG("Serializing Xalan node");
  Selection selection{const_cast<DOMNode*>(view.domNode(node)), XPathHelper::SerializeToString(node)};
  QIRVO_DEBUG("Node is : [" << node << "]");
  return selection;
}

std::string converted(std::string_view value, bool encode) {
  if (encode) return Base64::encode(value);
  std::string text = Base64::decode(value);
  if (!Utf8::isXmlText(text)) throw std::runtime_error("The decoded value is not text that XML can hold");
  return text;
}

DOMNode& newRoot(DOMDocument& document) {
  Dom::removeRoot(document);
  return Dom::appendElement(document, "root");
}

}  // namespace

AbstractFilter::FilterResult Base64Filter::ProcessMessage(DOMDocument* document, NameValueCollection& /*headers*/,
                                                          bool asClient) {
  const std::string xpath = getProperties()[XPATH];
  QIRVO_DEBUG("XPath is " << xpath);
  if (!document) QIRVO_TRACE_AND_THROW("Input document is empty");
  try {
    convertNode(*document, xpath, asClient);
    return Completed;
  } catch (const std::exception& error) {
    QIRVO_TRACE(typeName(error) << " exception [" << error.what() << "]");
    throw;
  } catch (...) {
    QIRVO_TRACE("Unhandled exception while processing message in Base64 filter");
    throw;
  }
}

AbstractFilter::FilterResult Base64Filter::ProcessMessage(const DOMDocument* input, WorkItem<ManagedBuffer> output,
                                                          NameValueCollection& headers, bool asClient) {
  ProcessMessage(const_cast<DOMDocument*>(input), headers, asClient);
  bufferOf(output).copyFrom(XmlUtil::SerializeToString(input));
  return Completed;
}

AbstractFilter::FilterResult Base64Filter::ProcessMessage(WorkItem<ManagedBuffer> input, DOMDocument* output,
                                                          NameValueCollection& headers, bool asClient) {
  const std::string_view bytes = bufferOf(input).view();
  if (!output) throw std::logic_error("Output document is NULL");
  if (getProperties()[XPATH].empty()) {
    convertBytes(bytes, *output, asClient);
  } else {
    const DocumentPtr parsed{XmlUtil::DeserializeFromString(bytes)};
    ProcessMessage(parsed.get(), headers, asClient);
    Dom::replaceRoot(*output, *parsed);
  }
  return Completed;
}

void Base64Filter::convertNode(DOMDocument& document, const std::string& xpath, bool encode) const {
  const Selection selected = select(document, xpath);
  const std::string text = converted(selected.value, encode);
  if (encode) {
    QIRVO_DEBUG("Value encoded. DOM node is : [" << selected.node << "]");
  } else {
    QIRVO_DEBUG("Value decoded.");
  }

  DOMNode* parent = selected.node ? selected.node->getParentNode() : nullptr;
  if (!parent) {
    QIRVO_DEBUG("Error obtaining parent node ( ending root element ? ) : a [root] element will be created. ");
    parent = &newRoot(document);
  } else if (!keepsOriginal()) {
    parent->removeChild(selected.node)->release();
  }
  QIRVO_DEBUG("Parent node is [" << Dom::name(*parent) << "]");
  Dom::appendText(keepsOriginal() ? appendEncodedElement(*parent) : *parent, text);
}

void Base64Filter::convertBytes(std::string_view bytes, DOMDocument& output, bool encode) const {
  if (keepsOriginal()) throw std::logic_error("Unable to keep original of a non-DOM argument");
  const std::string text = converted(bytes, encode);
  QIRVO_DEBUG((encode ? "Encoded value is : [" : "Decoded value is : [") << text << "]");
  Dom::appendText(newRoot(output), text);
}

DOMNode& Base64Filter::appendEncodedElement(DOMNode& parent) const {
  std::string name = getProperties()[ENCODED_NODE_NAME];
  if (name.empty()) name = "Encoded_" + Dom::name(parent);
  DOMNode& element = Dom::appendElement(parent, name);
  QIRVO_DEBUG("Encoded element [" << name << "] created.");
  return element;
}

}  // namespace Qirvo
