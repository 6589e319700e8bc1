/*
 * Applies XSLT stylesheets to messages held as a DOM document, as bytes or as an already wrapped
 * source. Each ProcessMessage passes its own step to transform, which picks the stylesheet, sets
 * the parameters on this thread's transformer, runs the step and then reports the output format in
 * the headers. The steps run the stylesheet to its end before they touch the caller's output, so a
 * failed transformation changes nothing there. The constructor installs the extension functions
 * that stylesheets may call, once for the process.
 */
#include "Xslt/XSLTFilter.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <xalanc/XSLT/StylesheetRoot.hpp>
#include <xalanc/XalanDOM/XalanDOMException.hpp>
#include <xalanc/XalanTransformer/XalanCompiledStylesheet.hpp>
#include <xalanc/XercesParserLiaison/XercesDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesParserLiaison.hpp>

#include "Secrets.h"
#include "Trace.h"
#include "TypeName.h"
#include "XmlUtil.h"
#include "Xslt/FunctionLookup.h"
#include "Xslt/FunctionUrl.h"
#include "Xslt/TextFunctions.h"
#include "Xslt/Transformer.h"
#include "Xslt/XalanText.h"
#include "Xslt/XmlLibraries.h"

namespace Qirvo {
namespace {

using xercesc::DOMDocument;
using Buffer = WorkItem<ManagedBuffer>;
using Stylesheet = Transformer::Stylesheet;

// traceResult also names this number in its text, so change both together.
constexpr std::size_t TRACED_BYTES = 100;

// A base class, not members of Source: bases are built in order, so these two exist before the
// parsed source takes them, and are destroyed after it.
struct SourceSupport {
  xalanc::XercesParserLiaison liaison;
  xalanc::XercesDOMSupport domSupport{liaison};
};

/// A wrapped document with a liaison of its own, so that wrappers share nothing and need no lock.
class Source : private SourceSupport, public xalanc::XercesDOMWrapperParsedSource {
 public:
  explicit Source(const DOMDocument& document) : XercesDOMWrapperParsedSource(&document, liaison, domSupport) {}
};

template <class Input>
Input& present(Input* input) {
  if (!input) throw std::runtime_error("Input document is empty");
  return *input;
}

// Xalan's own parser would open whatever file or address the message names.
DocumentPtr parseMessage(std::string_view bytes) {
  try {
    return DocumentPtr{XmlUtil::DeserializeFromString(bytes)};
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string{"Xalan transform error : "} + error.what());
  } catch (const xercesc::XMLException& error) {
    // Xerces exceptions do not derive from std::exception. Turned into std::runtime_error here,
    // they keep their message, which the catch-all in rethrowTransformFailure could not read.
    throw std::runtime_error("Xalan transform error : " + Dom::message(error));
  } catch (const xercesc::DOMException& error) {
    throw std::runtime_error("Xalan transform error : " + Dom::message(error));
  }
}

// Xalan keeps a clone of the function, so callers may pass a temporary.
void install(const char* name, const ExtensionFunction& function) {
  xalanc::XalanTransformer::installExternalFunctionGlobal(toXalan(ExtensionFunction::NAMESPACE_URI), toXalan(name),
                                                          function);
}

void CreateKeys() {
  // Has to come first: the strings and the function table that install uses need Xalan running.
  XmlLibraries::Initialize();
  announceThreadKeys("transformer");
  QIRVO_DEBUG("Using extension functions from " << ExtensionFunction::NAMESPACE_URI);
  install("lookup", FunctionLookup{});
  install("replace", FunctionReplace{});
  install("fill", FunctionFill{});
  install("time", FunctionTime{});
  install("ascii", FunctionAscii{});
  install("regex", FunctionRegex{});
  install("regex-match", FunctionRegexMatch{});
  install("hash", FunctionHash{});
  install("base64", FunctionBase64{});
  install("url-get", FunctionUrl{});
}

void setParameters(const std::string& file, const NameValueCollection& headers) {
  Transformer& transformer = Transformer::ofThisThread();
  // Comes before the early return: the transformer stays with the thread, so the parameters of the
  // last message would otherwise reach this one.
  transformer.clearParameters();
  if (headers.getCount() == 0) {
    QIRVO_DEBUG("XSLT [" << file << "] doesn't have parameters");
    return;
  }
  QIRVO_DEBUG("XSLT [" << file << "] has " << headers.getCount() << " parameters :");
  for (const auto& [name, value] : headers.getData()) {
    if (!name.starts_with(XSLTFilter::XSLTPARAM)) continue;
    QIRVO_DEBUG("\tFilter param [" << name << "] value is [" << Secrets::Masked(name, value) << "]");
    transformer.setParameter(name, value);
  }
}

const std::string& outputFormat(const Stylesheet& stylesheet) {
  switch (stylesheet.getStylesheetRoot()->getOutputMethod()) {
    case xalanc::FormatterListener::OUTPUT_METHOD_XML:
    case xalanc::FormatterListener::OUTPUT_METHOD_DOM: return XSLTFilter::OUTPUT_METHOD_XML;
    case xalanc::FormatterListener::OUTPUT_METHOD_TEXT: return XSLTFilter::OUTPUT_METHOD_TEXT;
    default: return XSLTFilter::OUTPUT_METHOD_NONE;
  }
}

// Call it from a catch block, since it rethrows the current exception. XalanDOMException is no
// std::exception, so one that carries its code replaces it; others go on unchanged, so
// std::invalid_argument keeps its type. The flag changes the trace, not what is thrown.
[[noreturn]] void rethrowTransformFailure(bool toDocument) {
  constexpr char TRANSFORMING[] = " exception encountered while transforming message : ";
  try {
    throw;
  } catch (const xalanc::XalanDOMException& error) {
    const std::string text = "Xalan transform error: Code is " + std::to_string(error.getExceptionCode());
    QIRVO_TRACE(typeName(error) << (toDocument ? " exception." : TRANSFORMING) << text);
    throw std::runtime_error(text);
  } catch (const std::exception& error) {
    QIRVO_TRACE(typeName(error) << (toDocument ? " exception : " : TRANSFORMING) << error.what());
    throw;
  } catch (...) {
    QIRVO_TRACE((toDocument ? "Unhandled exception" : "Unknown exception encountered while transforming message"));
    throw;
  }
}

template <class Input>
void traceResult(const Input& input, const NameValueCollection& headers, std::string_view output, bool abbreviated) {
  // Reads the format header, so it must follow transform. When abbreviated, 250 bytes are cut to
  // 100 and 40 stay 40, because substr stops at the end.
  QIRVO_DEBUG("Transform of [" << input << "] done. Output format is [" << headers[XSLTFilter::XSLTOUTPUTFORMAT]
                               << "]. Output is " << (abbreviated ? "( first 100 bytes ) [" : "[")
                               << (abbreviated ? output.substr(0, TRACED_BYTES) : output) << "]");
}

}  // namespace

XSLTFilter::XSLTFilter() : AbstractFilter(FilterType::XSLT) {
  static std::once_flag KeysCreate;
  // Other threads wait here until the functions are installed. If CreateKeys throws, the flag
  // stays unset and the next filter tries again.
  std::call_once(KeysCreate, CreateKeys);
}

xalanc::XercesDOMWrapperParsedSource* XSLTFilter::parseSource(const DOMDocument* document) {
  XmlLibraries::Initialize();
  try {
    return document ? new Source{*document} : nullptr;
  } catch (const xalanc::XalanDOMException& error) {
    const std::string text = "Xalan parse error: Code is " + std::to_string(error.getExceptionCode());
    QIRVO_TRACE(typeName(error) << " exception encountered while parsing message : " << text);
    throw std::runtime_error(text);
  } catch (...) {
    QIRVO_TRACE("Unknown exception encountered while parsing message");
    throw;
  }
}

std::string XSLTFilter::getTransform(const NameValueCollection& headers) const {
  std::string file = required(findSetting(headers, XSLTFILE), XSLTFILE);
  if (!headers.ContainsKey(XSLTFILE)) QIRVO_TRACE("This construct is not thread-safe");
  // Sets them on the same transformer that transform fetches next, as both ask for this thread's.
  setParameters(file, headers);
  return file;
}

template <class Run>
void XSLTFilter::transform(FilterMethod method, NameValueCollection& headers, Run run) const {
  try {
    const std::string file = getTransform(headers);
    QIRVO_DEBUG("About to apply XSLT [" << file << "] ...");
    Transformer& transformer = Transformer::ofThisThread();
    const Stylesheet& stylesheet = transformer.getXSLT(file);
    run(transformer, stylesheet);
    headers.ChangeValue(XSLTOUTPUTFORMAT, outputFormat(stylesheet));
  } catch (...) {
    rethrowTransformFailure(method == XmlToXml);
  }
}

AbstractFilter::FilterResult XSLTFilter::ProcessMessage(DOMDocument* document, NameValueCollection& headers,
                                                        bool /*asClient*/) {
  transform(XmlToXml, headers, [&](Transformer& transformer, const Stylesheet& stylesheet) {
    // The temporary Source ends with this statement, so no wrapper is left over the document when
    // replaceRoot changes it. present has ruled out null for the next line as well.
    const DocumentPtr result = transformer.toDocument(Source{present(document)}, stylesheet);
    Dom::replaceRoot(*document, *result);
  });
  QIRVO_DEBUG("Transform done. Output format is [" << headers[XSLTOUTPUTFORMAT] << "]. Output address is [" << document
                                                   << "]");
  return Completed;
}

AbstractFilter::FilterResult XSLTFilter::ProcessMessage(const DOMDocument* input, Buffer output,
                                                        NameValueCollection& headers, bool /*asClient*/) {
  transform(XmlToBuffer, headers, [&](Transformer& transformer, const Stylesheet& stylesheet) {
    bufferOf(output).copyFrom(transformer.toBytes(Source{present(input)}, stylesheet));
  });
  traceResult(input, headers, bufferOf(output).view(), true);
  return Completed;
}

AbstractFilter::FilterResult XSLTFilter::ProcessMessage(Buffer input, Buffer output, NameValueCollection& headers,
                                                        bool /*asClient*/) {
  // Stands before transform, so missing input throws before the thread's parameters are changed,
  // and without the trace of rethrowTransformFailure. bytes is a view, so the input must stay
  // alive until the message is parsed.
  const std::string_view bytes = present(input.get()).view();
  transform(BufferToBuffer, headers, [&](Transformer& transformer, const Stylesheet& stylesheet) {
    // The wrapper refers to this document, so it has to live until toBytes returns.
    const DocumentPtr document = parseMessage(bytes);
    bufferOf(output).copyFrom(transformer.toBytes(Source{*document}, stylesheet));
  });
  traceResult("...", headers, bufferOf(output).view(), false);
  return Completed;
}

AbstractFilter::FilterResult XSLTFilter::ProcessMessage(const DOMDocument* input, unsigned char** output,
                                                        NameValueCollection& headers, bool /*asClient*/) {
  std::string bytes;
  transform(XmlToBuffer, headers, [&](Transformer& transformer, const Stylesheet& stylesheet) {
    bytes = transformer.toBytes(Source{present(input)}, stylesheet);
  });
  // Two zeros also end a text in UTF-16.
  const std::size_t size = bytes.size() + 2;
  QIRVO_DEBUG("Creating buffer ... allocating " << size << " bytes.");
  // make_unique fills the array with zeros, so the end needs no writing: 5 bytes give a size of 7,
  // copy fills 0 to 4, and 5 and 6 stay zero.
  auto array = std::make_unique<unsigned char[]>(size);
  std::ranges::copy(bytes, array.get());
  // The array is still owned here, so it is freed if tracing throws. After the release the caller
  // owns it and has to free it with delete[]; the length is not passed back.
  traceResult(input, headers, bytes, false);
  *output = array.release();
  return Completed;
}

AbstractFilter::FilterResult XSLTFilter::ProcessMessage(xalanc::XercesDOMWrapperParsedSource* source, Buffer output,
                                                        NameValueCollection& headers, bool /*asClient*/) {
  transform(XmlToBuffer, headers, [&](Transformer& transformer, const Stylesheet& stylesheet) {
    // Uses the caller's wrapper as it is, so repeated transformations of one document save the
    // wrapping. The caller still owns it.
    bufferOf(output).copyFrom(transformer.toBytes(present(source), stylesheet));
  });
  // Exactly 100 bytes are traced whole; 101 are cut to 100.
  traceResult(source, headers, bufferOf(output).view(), bufferOf(output).size() > TRACED_BYTES);
  return Completed;
}

}  // namespace Qirvo
