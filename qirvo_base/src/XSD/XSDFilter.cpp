/*
 * Validates a message, given as a document or as text, against a configured schema. A document is
 * first serialized, so both kinds take the same path: the settings are read, the calling thread's
 * schema is fetched, the text is parsed against it, and the validated root goes into the caller's
 * document. A failure on the way from fetching the schema to replacing the root leaves as
 * XSDValidationException.
 */
#include "XSD/XSDFilter.h"

#include <optional>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

#include "CurrentException.h"
#include "ThisThread.h"
#include "Trace.h"
#include "Utf8.h"
#include "XSD/CompiledSchema.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using xercesc::DOMDocument;

void takeValidatedRoot(DOMDocument* document, const DOMDocument& validated) {
  if (!document) {
    QIRVO_DEBUG("DOMDocument address after validation : [NULL]");
    return;
  }
  // A tree fresh from the parser is in normal form; normalizeDocument would only add xmlns="" to its root.
  Dom::replaceRoot(*document, validated);
  // The DOM interface has no way to set the encoding.
  if (auto* own = dynamic_cast<xercesc::DOMDocumentImpl*>(document)) {
    own->setInputEncoding(u"UTF-8");
    own->setXmlEncoding(u"UTF-8");
  }
  QIRVO_DEBUG("DOMDocument address after validation : " << document);
}

// Must be called while an exception is being handled. With the exception text "A" and a last error
// "B" the result is "A. last error [B]"; if both are "A", it is not repeated.
std::string reasonForCurrentException(const XercesDOMTreeErrorHandler& errors) {
  std::string reason = currentExceptionText("unknown exception");
  QIRVO_TRACE(reason);
  if (!errors.getSawErrors()) {
    reason += ". last error (none) [" + errors.getLastError() + "]";
  } else if (errors.getLastError() != reason) {
    reason += ". last error [" + errors.getLastError() + "]";
  }
  QIRVO_TRACE(reason);
  return reason;
}

}  // namespace

void XSDFilter::ValidateProperties(const NameValueCollection& headers) {
  // Chosen for each name separately, so the file may come from a property and the namespace from a
  // header. A property that is present wins whatever its value.
  const auto source = [&](std::string_view name) -> const NameValueCollection& {
    return getProperties().ContainsKey(name) ? getProperties() : headers;
  };
  m_XSDFile = required(source(XSDFILE).find(XSDFILE), XSDFILE);
  m_XSDNamespace = source(XSDNAMESPACE)[XSDNAMESPACE];
  QIRVO_DEBUG("Schema location is [" << m_XSDFile << "]");
  QIRVO_DEBUG("The schema namespace is [" << m_XSDNamespace << "]");
}

AbstractFilter::FilterResult XSDFilter::ProcessMessage(DOMDocument* document, NameValueCollection& headers,
                                                       bool /*asClient*/) {
  ValidateProperties(headers);
  // The serialized text lives until this call returns, which is as long as the view of it is
  // needed.
  validate(XmlUtil::SerializeToString(document), document);
  return Completed;
}

AbstractFilter::FilterResult XSDFilter::ProcessMessage(const unsigned char* buffer, DOMDocument* document,
                                                       NameValueCollection& headers, bool /*asClient*/) {
  ValidateProperties(headers);
  // A null buffer counts as empty text, which is not well-formed XML and so fails validation.
  validate(buffer ? reinterpret_cast<const char*>(buffer) : "", document);
  return Completed;
}

void XSDFilter::validate(std::string_view text, DOMDocument* document) const {
  const std::string systemId = "XMLForValidate.id," + ThisThread::Id();
  // Declared outside the try block because the catch block reads the last error from it.
  std::optional<XercesDOMTreeErrorHandler> errors{std::in_place};
  DocumentPtr validated;
  try {
    CompiledSchema& schema = CompiledSchema::current(m_XSDFile, m_XSDNamespace, *errors);
    xercesc::MemBufInputSource input{reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                     Utf8::toUtf16(systemId).c_str()};
    // The parser reads the caller's bytes in place, so they must stay unchanged until parsing
    // ends.
    input.setCopyBufToStream(false);
    QIRVO_DEBUG("DOMDocument address before validation : " << document);
    validated = schema.validate(input, *errors);
    QIRVO_DEBUG("Parse done.");
    // The caller's document is first changed here, after validation has succeeded.
    takeValidatedRoot(document, *validated);
    QIRVO_DEBUG("Cleaning buffer... ");  // the input goes with this block
  } catch (...) {
    throw XSDValidationException(systemId, m_XSDFile, reasonForCurrentException(*errors));
  }
  QIRVO_DEBUG("Cleaning error reporter... ");
  errors.reset();
  // The thread keeps its parser for the next message, so what is cleaned is what it parsed.
  QIRVO_DEBUG("Cleaning parser... ");
  validated.reset();
  QIRVO_DEBUG("Parsing objects cleaned.");
}

}  // namespace Qirvo
