#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include "Dom.h"
#include "UtilsExport.h"
#include "XercesDOMTreeErrorHandler.h"

namespace Qirvo {

/// The parser for XML that comes from outside. It opens no file and no connection on a message's behalf, and what a
/// message can make it build, and the time it takes, is bounded. CDATA sections and internal entities become ordinary
/// text. Reusable until it is spent, also after a failure, by one thread at a time. XmlUtil keeps one for each thread.
class QIRVO_UTILS_API MessageParser : public xercesc::XercesDOMParser {
 public:
  static constexpr std::size_t MAX_DEPTH = 512;
  static constexpr std::size_t MAX_ENTITY_EXPANSIONS = 2000;
  static constexpr std::size_t MAX_ENTITY_LENGTH = 4096;
  /// Namespace declarations count as attributes.
  static constexpr std::size_t MAX_ATTRIBUTES = 256;
  /// Declared by the elements that are open at one time.
  static constexpr std::size_t MAX_NAMESPACES = 128;

  /// The pool, which must outlive the parser, holds the schemas of a caller that turns validation on.
  explicit MessageParser(xercesc::XMLGrammarPool* grammars = nullptr);

  /// Throws std::runtime_error, with the error handler's text, when the message is malformed or is refused.
  DocumentPtr parseMessage(std::string_view bytes);
  /// The same from an input that the caller has named.
  DocumentPtr parseMessage(const xercesc::InputSource& input);

  /// True when the next message needs a new parser. The library's parser never forgets a name that it has read, and
  /// after a message in XML 1.1 it reads those without a declaration as XML 1.1 too.
  bool isSpent() const;

  const XercesDOMTreeErrorHandler& errors() const { return m_Errors; }

 private:
  static constexpr std::size_t ELEMENTS_PER_PARSER = 100'000;

  void startDocument() override;
  void XMLDecl(const XMLCh* version, const XMLCh* encoding, const XMLCh* standalone,
               const XMLCh* actualEncoding) override;
  void startElement(const xercesc::XMLElementDecl& element, unsigned int uriId, const XMLCh* prefix,
                    const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t attributeCount, bool isEmpty,
                    bool isRoot) override;
  void endElement(const xercesc::XMLElementDecl& element, unsigned int uriId, bool isRoot,
                  const XMLCh* prefix) override;
  void docCharacters(const XMLCh* characters, XMLSize_t length, bool isCdata) override;
  void doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* publicId, const XMLCh* systemId,
                   bool hasInternalSubset, bool hasExternalSubset) override;
  void entityDecl(const xercesc::DTDEntityDecl& entity, bool isParameter, bool isIgnored) override;
  void startAttList(const xercesc::DTDElementDecl& element) override;

  void refuse(const XMLCh* reason);
  void countNamespaces(const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes, XMLSize_t attributeCount);

  XercesDOMTreeErrorHandler m_Errors;
  xercesc::SecurityManager m_Limits;
  std::u16string m_SystemId;
  std::optional<std::u16string> m_DeclaredEncoding;
  std::size_t m_Depth = 0;
  std::vector<std::size_t> m_Namespaces;
  std::size_t m_NamespacesInScope = 0;
  std::size_t m_ElementsRead = 0;
};

}  // namespace Qirvo
