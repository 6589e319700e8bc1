#include "XmlUtil.h"

#include <iostream>
#include <stdexcept>
#include <xercesc/framework/MemBufFormatTarget.hpp>

#include "DOMWriterTreeErrorHandler.h"
#include "MessageParser.h"
#include "ThreadSpecific.h"
#include "TraceLog.h"
#include "TypeName.h"
#include "Utf8.h"

namespace Qirvo {
namespace {

using xercesc::DOMDocument;
using xercesc::DOMNode;
using xercesc::XMLUni;

[[maybe_unused]] const bool announced = announceThreadKeys("xml instance");

struct ParserDeleter {
  // A thread can outlive the library, and then its parser can no longer be destroyed.
  void operator()(MessageParser* parser) const {
    if (Dom::isAvailable()) delete parser;
  }
};

ThreadSpecific<MessageParser, ParserDeleter> messageParser;

void requireLibrary() {
  if (!Dom::isAvailable()) throw std::runtime_error("Unable to create the parser [unspecified error]");
}

DocumentPtr parseFile(const std::string& path) {
  requireLibrary();
  XercesDOMTreeErrorHandler errors;
  xercesc::XercesDOMParser parser;
  parser.setErrorHandler(&errors);
  parser.setDoNamespaces(true);
  parser.parse(Utf8::toUtf16(path).c_str());
  DocumentPtr document{parser.adoptDocument()};
  if (!document || !document->getDocumentElement()) {
    throw std::runtime_error("Document element missing. The data may be corrupted or the file does't exist.");
  }
  return document;
}

std::string write(const DOMNode& node, xercesc::DOMImplementationLS& implementation, int format) {
  DOMWriterTreeErrorHandler errors;
  const DomPtr<xercesc::DOMLSSerializer> writer{implementation.createLSSerializer()};
  xercesc::DOMConfiguration& settings = *writer->getDomConfig();
  settings.setParameter(XMLUni::fgDOMErrorHandler, static_cast<xercesc::DOMErrorHandler*>(&errors));
  if (format == XmlUtil::INDENTED) {
    settings.setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    settings.setParameter(XMLUni::fgDOMWRTXercesPrettyPrint, false);
  }

  xercesc::MemBufFormatTarget target;
  const DomPtr<xercesc::DOMLSOutput> output{implementation.createLSOutput()};
  output->setEncoding(u"UTF-8");
  output->setByteStream(&target);

  try {
    if (writer->write(&node, output.get()))
      return {reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen()};
  } catch (const xercesc::DOMException& error) {
    errors.throwFirstError();
    throw std::runtime_error("Fatal error : " + Dom::message(error));
  }
  errors.throwFirstError();
  throw std::runtime_error("Fatal error : the document could not be written");
}

}  // namespace

DOMDocument* XmlUtil::DeserializeFromString(std::string_view text) {
  try {
    requireLibrary();
    if (messageParser.get().isSpent()) messageParser.reset();
    return messageParser.get().parseMessage(text).release();
  } catch (const xercesc::XMLException& error) {
    QIRVO_TRACE_LOG("XMLException" << Dom::message(error));
    throw;
  } catch (const xercesc::DOMException& error) {
    QIRVO_TRACE_LOG("DOMException with code [" << error.code << "]");
    throw;
  } catch (const std::exception& error) {
    QIRVO_TRACE_LOG("Exception " << error.what());
    throw;
  } catch (...) {
    QIRVO_TRACE_LOG("Exception unknown");
    throw;
  }
}

DOMDocument* XmlUtil::DeserializeFromString(const unsigned char* bytes, std::size_t size) {
  return DeserializeFromString({reinterpret_cast<const char*>(bytes), size});
}

DOMDocument* XmlUtil::DeserializeFromFile(const std::string& path) {
  try {
    return parseFile(path).release();
  } catch (const xercesc::XMLException& error) {
    QIRVO_TRACE_LOG("XMLException while parsing [" << path << "] : " << Dom::message(error));
    throw std::runtime_error(Dom::message(error));
  } catch (const xercesc::DOMException& error) {
    QIRVO_TRACE_LOG("DOMException while parsing [" << path << "] : " << error.code);
    throw std::runtime_error(Dom::message(error));
  } catch (const std::exception& error) {
    QIRVO_TRACE_LOG(typeName(error) << " exception while parsing [" << path << "] : " << error.what());
    throw;
  } catch (...) {
    QIRVO_TRACE_LOG("Unknown exception while parsing [" << path << "]");
    throw;
  }
}

std::string XmlUtil::SerializeToString(const DOMDocument* document) { return SerializeNodeToString(document); }

std::string XmlUtil::SerializeToString(const DOMNode* node) {
  return SerializeNodeToString(node && node->getOwnerDocument() ? node->getOwnerDocument() : node);
}

std::string XmlUtil::SerializeToString(const DOMNode* node, xercesc::DOMImplementationLS* implementation, int format) {
  if (!node || !implementation) {
    QIRVO_TRACE_LOG("NULL document being serialized");
    return {};
  }
  try {
    return write(*node, *implementation, format);
  } catch (const std::exception& error) {
    throw std::runtime_error(typeName(error) + " exception [" + error.what() + "]");
  }
}

std::string XmlUtil::SerializeNodeToString(const DOMNode* node, int format) {
  return SerializeToString(node, &Dom::implementation(), format);
}

void XmlUtil::printDOM(const DOMDocument* document) { std::cout << SerializeToString(document) << std::flush; }

std::string XmlUtil::XMLChtoString(const XMLCh* text) {
  try {
    return text ? Utf8::fromUtf16(text) : std::string{};
  } catch (const std::exception& error) {
    QIRVO_TRACE_LOG(error.what());
    throw;
  }
}

std::string XmlUtil::getNamespace(const DOMDocument* document) {
  const xercesc::DOMElement* root = document->getDocumentElement();
  if (!root) return {};
  if (root->getNamespaceURI()) return XMLChtoString(root->getNamespaceURI());
  const xercesc::DOMTypeInfo* type = root->getSchemaTypeInfo();
  return type ? XMLChtoString(type->getTypeNamespace()) : std::string{};
}

void XmlUtil::Terminate() { messageParser.reset(); }

}  // namespace Qirvo
