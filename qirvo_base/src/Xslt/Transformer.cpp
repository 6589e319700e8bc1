/*
 * Compiles stylesheets with Xalan and applies them to parsed documents. Callers take the instance
 * of their thread, get a stylesheet from getXSLT(), set parameters, and then ask for the result as
 * bytes or as a DOM. Xalan reports failure by a return code and a last error, which is turned into
 * an exception here. The engine and the cache of stylesheets belong to one instance, so they are
 * used without locks.
 */
#include "Xslt/Transformer.h"

#include <stdexcept>
#include <xalanc/XercesParserLiaison/FormatterToXercesDOM.hpp>

#include "ThisThread.h"
#include "TraceAndThrow.h"
#include "Xslt/XalanText.h"
#include "Xslt/XmlThreadSpecific.h"

namespace Qirvo {
namespace {

XmlThreadSpecific<Transformer> transformers;

// Xalan calls this for each piece of output. Returning the full size tells it that nothing was
// left over.
CallbackSizeType appendOutput(const char* bytes, CallbackSizeType size, void* output) {
  static_cast<std::string*>(output)->append(bytes, size);
  return size;
}

/// Builds text where Xalan would build CDATA sections, which text() does not see when the next filter reads them.
class DocumentBuilder : public xalanc::FormatterToXercesDOM {
 public:
  explicit DocumentBuilder(xercesc::DOMDocument& output) : FormatterToXercesDOM(&output, nullptr) {}

  void cdata(const XMLCh* text, size_type length) override { characters(text, length); }
  void charactersRaw(const XMLCh* text, size_type length) override { characters(text, length); }
};

}  // namespace

Transformer& Transformer::ofThisThread() { return transformers.get(); }

Transformer::Transformer() {
  QIRVO_DEBUG("Creating transformer for thread [" << ThisThread::Id() << "] ...");
  QIRVO_DEBUG("Transformer created; setting thread specific transformer instance [" << ThisThread::Id() << "]");
}

const Transformer::Stylesheet& Transformer::getXSLT(const std::string& file) {
  // The key is the file name as given. A cached stylesheet is not compared with its file again, so
  // later changes to the file go unnoticed by this instance.
  if (const auto cached = m_Stylesheets.find(file); cached != m_Stylesheets.end()) {
    QIRVO_DEBUG("Returning compiled stylesheet [" << file << "] from cache.");
    return *cached->second;
  }
  try {
    return compile(file);
  } catch (...) {
    QIRVO_TRACE("Exception occured while getting XSLT [" << file << "] from cache.");
    throw;
  }
}

const Transformer::Stylesheet& Transformer::compile(const std::string& file) {
  const Stylesheet* stylesheet = nullptr;
  // Throws before anything is cached, so the next request for a file that failed compiles it
  // again.
  if (m_Xalan.compileStylesheet(xalanc::XSLTInputSource{toXalan(file)}, stylesheet) != 0) {
    throw std::runtime_error("Unable to compile stylesheet [" + file + "] : [" + m_Xalan.getLastError() + "]");
  }
  QIRVO_DEBUG("Inserting compiled stylesheet [" << file << "] in cache.");
  // The cache holds only a pointer. The compiled stylesheet belongs to m_Xalan and lives no longer
  // than it.
  m_Stylesheets.emplace(file, stylesheet);
  return *stylesheet;
}

// Xalan evaluates the value as an XPath expression, so a literal text needs its own quotes: 'EUR'
// is a text, while EUR would select elements of that name.
void Transformer::setParameter(const std::string& name, const std::string& value) {
  // Given no expression at all, Xalan would leave the parameter undefined and only warn of it.
  m_Xalan.setStylesheetParam(toXalan(name), toXalan(value.empty() ? "''" : value));
}

std::string Transformer::toBytes(const xalanc::XalanParsedSource& source, const Stylesheet& stylesheet) {
  std::string output;
  // When this fails, the output may already hold some pieces. The exception discards them.
  if (m_Xalan.transform(source, &stylesheet, &output, appendOutput) != 0) {
    throw std::runtime_error(std::string{"Xalan transform error : "} + m_Xalan.getLastError());
  }
  QIRVO_DEBUG("XSLT applied successfully.");
  return output;
}

// Builds the result directly as a DOM, which saves writing it out and parsing it again before the
// next step.
DocumentPtr Transformer::toDocument(const xalanc::XalanParsedSource& source, const Stylesheet& stylesheet) {
  DocumentPtr output{Dom::implementation().createDocument()};
  DocumentBuilder builder{*output};
  if (m_Xalan.transform(source, &stylesheet, xalanc::XSLTResultTarget{builder}) != 0) {
    throw std::runtime_error(std::string{"Xalan transform error: "} + m_Xalan.getLastError());
  }
  QIRVO_DEBUG("XSLT applied successfully. ");
  // A transformation can succeed without producing an element. toBytes() accepts such a result,
  // but a document needs a root.
  if (!output->getDocumentElement()) {
    QIRVO_TRACE_AND_THROW("Transform error: Root element of the resulted document is NULL ");
  }
  return output;
}

}  // namespace Qirvo
