#include "MessageParser.h"

#include <stdexcept>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include "CountedInput.h"
#include "ScopeExit.h"
#include "ThisThread.h"
#include "Utf8.h"

namespace Qirvo {
namespace {

constexpr XMLCh TOO_MANY_ATTRIBUTES[] = u"an element has too many attributes";

}  // namespace

MessageParser::MessageParser(xercesc::XMLGrammarPool* grammars)
    : XercesDOMParser(nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, grammars),
      m_SystemId(Utf8::toUtf16("BufferedInput.id," + ThisThread::Id())) {
  setErrorHandler(&m_Errors);
  setDoNamespaces(true);
  setCreateEntityReferenceNodes(false);
  setLoadExternalDTD(false);
  setLoadSchema(false);
  setDisableDefaultEntityResolution(true);
  m_Limits.setEntityExpansionLimit(MAX_ENTITY_EXPANSIONS);
  setSecurityManager(&m_Limits);
}

DocumentPtr MessageParser::parseMessage(std::string_view bytes) {
  xercesc::MemBufInputSource input{reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), m_SystemId.c_str()};
  input.setCopyBufToStream(false);
  return parseMessage(input);
}

DocumentPtr MessageParser::parseMessage(const xercesc::InputSource& input) {
  const ScopeExit dropHalfBuiltDocument{[this] { resetDocumentPool(); }};
  Excess excess;
  m_DeclaredEncoding.reset();
  try {
    parse(CountedInput{input, excess, m_DeclaredEncoding});
  } catch (const std::runtime_error&) {
    if (!excess) throw;
  }
  if (excess) {
    m_Errors.fatalError(xercesc::SAXParseException{TOO_MANY_ATTRIBUTES, input.getPublicId(), input.getSystemId(),
                                                   excess->line, excess->column});
  }
  DocumentPtr document{adoptDocument()};
  if (!document || !document->getDocumentElement()) {
    throw std::runtime_error("Document element missing. The data may be corrupted.");
  }
  return document;
}

bool MessageParser::isSpent() const {
  return m_ElementsRead >= ELEMENTS_PER_PARSER || getScanner()->getXMLVersion() != xercesc::XMLReader::XMLV1_0;
}

void MessageParser::startDocument() {
  m_Depth = 0;
  m_Namespaces.clear();
  m_NamespacesInScope = 0;
  XercesDOMParser::startDocument();
}

// The library's scanner accepts any "1.x", for which its document then throws a DOMException. By now the library
// reads in the encoding that it took up from the declaration. Its reader names that one as it reads it: where the
// declared name leaves the byte order open ("UTF-16", "UCS-4" and their aliases), in the order of the first bytes,
// which the name as written would leave to the machine's.
void MessageParser::XMLDecl(const XMLCh* version, const XMLCh* encoding, const XMLCh* standalone,
                            const XMLCh* actualEncoding) {
  if (const std::u16string_view number{version}; number != u"1.0" && number != u"1.1") {
    refuse(u"unsupported XML version");
  }
  const XMLCh* reading = getScanner()->getReaderMgr()->getCurrentEncodingStr();
  m_DeclaredEncoding = reading ? reading : u"";
  XercesDOMParser::XMLDecl(version, encoding, standalone, actualEncoding);
}

void MessageParser::startElement(const xercesc::XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                                 const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t attributeCount,
                                 bool isEmpty, bool isRoot) {
  ++m_ElementsRead;
  if (++m_Depth > MAX_DEPTH) refuse(u"elements are nested too deeply");
  // Entities can hold start tags that the census does not see.
  if (attributeCount > MAX_ATTRIBUTES) refuse(TOO_MANY_ATTRIBUTES);
  countNamespaces(attributes, attributeCount);
  XercesDOMParser::startElement(element, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
}

void MessageParser::endElement(const xercesc::XMLElementDecl& element, unsigned int uriId, bool isRoot,
                               const XMLCh* prefix) {
  --m_Depth;
  m_NamespacesInScope -= m_Namespaces.back();
  m_Namespaces.pop_back();
  XercesDOMParser::endElement(element, uriId, isRoot, prefix);
}

// XPath's text() does not see the CDATA nodes of a wrapped DOM.
void MessageParser::docCharacters(const XMLCh* characters, XMLSize_t length, bool /*isCdata*/) {
  XercesDOMParser::docCharacters(characters, length, false);
}

void MessageParser::doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId,
                                bool hasInternalSubset, bool hasExternalSubset) {
  if (hasExternalSubset) refuse(u"an external DTD is not allowed in a message");
  XercesDOMParser::doctypeDecl(root, publicId, systemId, hasInternalSubset, hasExternalSubset);
}

// The library's expansion limit counts neither parameter entities nor what attribute defaults expand to.
void MessageParser::entityDecl(const xercesc::DTDEntityDecl& entity, bool isParameter, bool isIgnored) {
  if (entity.isExternal()) refuse(u"an external entity is not allowed in a message");
  if (isParameter) refuse(u"a parameter entity is not allowed in a message");
  if (entity.getValueLen() > MAX_ENTITY_LENGTH) refuse(u"an entity is too long");
  XercesDOMParser::entityDecl(entity, isParameter, isIgnored);
}

void MessageParser::startAttList(const xercesc::DTDElementDecl& /*element*/) {
  refuse(u"an attribute list declaration is not allowed in a message");
}

// The library looks a prefix up through every declaration in scope.
void MessageParser::countNamespaces(const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                                    XMLSize_t attributeCount) {
  const unsigned int declaration = getScanner()->getXMLNSNamespaceId();
  std::size_t declared = 0;
  for (XMLSize_t i = 0; i < attributeCount; ++i) declared += attributes.elementAt(i)->getURIId() == declaration;
  m_Namespaces.push_back(declared);
  m_NamespacesInScope += declared;
  if (m_NamespacesInScope > MAX_NAMESPACES) refuse(u"too many namespaces are declared at once");
}

void MessageParser::refuse(const XMLCh* reason) {
  m_Errors.fatalError(xercesc::SAXParseException{reason, *getScanner()->getLocator()});
}

}  // namespace Qirvo
