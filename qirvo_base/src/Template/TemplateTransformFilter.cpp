/*
 * Encodes a message in Base64, cuts it up by a template and puts both results under a document
 * element. The buffer-to-buffer overload makes a document of its own, passes it to the overload
 * that fills a document, and serializes what comes back. That second overload appends the original
 * before it starts to match, and sends failures of either step through one function that reports
 * them.
 */
#include "Template/TemplateTransformFilter.h"

#include <stdexcept>

#include "Base64.h"
#include "Template/TemplateParserFactory.h"
#include "TraceAndThrow.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using xercesc::DOMElement;

// Needs nothing from the template, so the element is complete even when the match that follows
// fails.
void appendOriginal(DOMElement& root, std::string_view bytes) {
  DOMElement& original = Dom::appendElement(root, "Original");
  QIRVO_DEBUG("Original elem. created.");
  Dom::appendText(original, Base64::encode(bytes));
  QIRVO_DEBUG("TextNode with encoded value created");
  QIRVO_DEBUG("TextNode appended");
  QIRVO_DEBUG("Original node appended");
}

void appendTransformed(DOMElement& root, std::string_view bytes, TemplateParser& parser) {
  DOMElement& transformed = Dom::appendElement(root, "Transformed");
  QIRVO_DEBUG("Transformed elem. created.");
  QIRVO_DEBUG("Transformed node appended");
  // An empty message comes in a buffer without a data area, which the parser would refuse.
  if (!parser.Matches(bytes.empty() ? "" : bytes, &transformed)) {
    QIRVO_TRACE("MATCH FAILED");
    throw std::runtime_error("Template not matched. Document could not be parsed");
  }
  QIRVO_DEBUG("Xmlized doc : [" << XmlUtil::SerializeToString(&root) << "]");
}

// Must be called from a catch block: the bare throw picks up the exception being handled, and
// without one it would end the program. This lets a single "catch (...)" at the call sort the
// failure by type.
[[noreturn]] void rethrowMatchFailure() {
  try {
    throw;
  } catch (const xercesc::XMLException& error) {
    QIRVO_TRACE_AND_THROW("XmlException during maching template. Type : " + std::to_string(error.getErrorType()) +
                          " Code : [" + std::to_string(error.getCode()) + "] Message = " + Dom::message(error) +
                          " Line : " + std::to_string(error.getSrcLine()));
  } catch (const std::exception& error) {
    QIRVO_TRACE("Error parsing / appending original node : " << error.what());
    // A bare throw keeps the exception's real type; "throw error" would cut it down to
    // std::exception.
    throw;
  } catch (...) {
    QIRVO_TRACE("Error parsing / appending original node : Unknown exception");
    throw;
  }
}

}  // namespace

// The ending may stand anywhere in the name: "order.template.xml" passes, "order.xml" throws.
std::string TemplateTransformFilter::ValidateProperties() const {
  std::string file = required(getProperties().find(TEMPLATE_FILE), "TEMPLATE_FILE");
  if (file.find(".template.xml") == std::string::npos) throw std::invalid_argument("Invalid template : " + file);
  return file;
}

AbstractFilter::FilterResult TemplateTransformFilter::ProcessMessage(WorkItem<ManagedBuffer> input,
                                                                     xercesc::DOMDocument* output,
                                                                     NameValueCollection& /*headers*/,
                                                                     bool /*asClient*/) {
  // This is a copy of the cached parser. A match changes the parser it runs on, so threads that
  // share the filter each need their own.
  TemplateParser parser = TemplateParserFactory::getParser(ValidateProperties());
  if (!output || !output->getDocumentElement()) QIRVO_TRACE_AND_THROW("Input document is empty");
  try {
    const std::string_view bytes = bufferOf(input).view();
    appendOriginal(*output->getDocumentElement(), bytes);
    appendTransformed(*output->getDocumentElement(), bytes, parser);
    return Completed;
  } catch (...) {
    rethrowMatchFailure();
  }
}

AbstractFilter::FilterResult TemplateTransformFilter::ProcessMessage(WorkItem<ManagedBuffer> input,
                                                                     WorkItem<ManagedBuffer> output,
                                                                     NameValueCollection& headers, bool asClient) {
  // The new document already has its element "root", which the other overload demands.
  const DocumentPtr document = Dom::createDocument("root");
  ProcessMessage(std::move(input), document.get(), headers, asClient);
  // The output buffer is first touched here, so a message that does not match leaves it as it was.
  bufferOf(output).copyFrom(XmlUtil::SerializeToString(document.get()));
  return Completed;
}

}  // namespace Qirvo
