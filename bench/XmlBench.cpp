/*
 * Times the stylesheet, schema and template filters on generated messages. The XSLT filter is held
 * against bare Xalan, the schema filter against a parser that loads its schema in every run, and
 * the template parser against itself on a text a tenth of the size. Comparisons with a bound go
 * through compare(), while those with libxslt and a few others are only reported. Stylesheet and
 * schema are first written to a temporary folder, because the filters and libraries take file
 * names.
 */
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>
#include <malloc.h>

#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <xalanc/XalanTransformer/XalanTransformer.hpp>
#include <xalanc/XercesParserLiaison/XercesDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesParserLiaison.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Comparison.h"
#include "Handle.h"
#include "Samples.h"
#include "Template/TemplateParserFactory.h"
#include "TemporaryFolder.h"
#include "XSD/XSDFilter.h"
#include "XmlUtil.h"
#include "Xslt/XSLTFilter.h"

namespace Qirvo::Bench {
namespace {

constexpr char PAYMENT_NAMESPACE[] = "urn:iso:std:iso:20022:tech:xsd:pacs.008.001.02";

constexpr char STYLESHEET[] = R"xml(
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:p="urn:iso:std:iso:20022:tech:xsd:pacs.008.001.02" exclude-result-prefixes="p">
  <xsl:output method="xml"/>
  <xsl:template match="/">
    <Payments id="{*/*/p:GrpHdr/p:MsgId}"><xsl:apply-templates select="*/*/p:CdtTrfTxInf"/></Payments>
  </xsl:template>
  <xsl:template match="p:CdtTrfTxInf">
    <Payment reference="{p:PmtId/p:TxId}" currency="{p:IntrBkSttlmAmt/@Ccy}">
      <Amount><xsl:value-of select="translate(p:IntrBkSttlmAmt, '.', ',')"/></Amount>
      <From account="{p:DbtrAcct//p:IBAN}" bank="{p:DbtrAgt//p:BIC}"><xsl:apply-templates select="p:Dbtr"/></From>
      <To account="{p:CdtrAcct//p:IBAN}" bank="{p:CdtrAgt//p:BIC}"><xsl:apply-templates select="p:Cdtr"/></To>
      <Details><xsl:value-of select="substring(p:RmtInf/p:Ustrd, 1, 35)"/></Details>
    </Payment>
  </xsl:template>
  <xsl:template match="p:Dbtr | p:Cdtr">
    <xsl:for-each select="p:Nm | p:PstlAdr/p:AdrLine"><Line><xsl:value-of select="."/></Line></xsl:for-each>
  </xsl:template>
</xsl:stylesheet>)xml";

// Used on the reference side too, since work that fails early would look fast and distort the
// ratio.
void check(bool succeeded) {
  if (!succeeded) throw std::runtime_error("The work being timed failed");
}

// The input source points into the text without copying it, so the string must outlive the parse.
xercesc::MemBufInputSource inputOf(const std::string& text) {
  return {reinterpret_cast<const XMLByte*>(text.data()), text.size(), "message"};
}

// Xalan without our filter around it. The stylesheet is compiled once, in the constructor, so the
// transforms time only its use.
class BareXalan {
 public:
  explicit BareXalan(const std::string& file) { check(m_Xalan.compileStylesheet(file.c_str(), m_Stylesheet) == 0); }

  void transform(const xercesc::DOMDocument* document) {
    xalanc::XercesParserLiaison liaison;
    xalanc::XercesDOMSupport support{liaison};
    // The parsed source wraps the existing document and refers to the liaison and the support,
    // which therefore are declared before it.
    run(xalanc::XercesDOMWrapperParsedSource{document, liaison, support});
  }

  void transformWithItsOwnParser(const std::string& message) {
    std::istringstream input{message};
    run(xalanc::XSLTInputSource{input});
  }

 private:
  template <class Source>
  void run(const Source& source) {
    std::ostringstream output;
    check(m_Xalan.transform(source, m_Stylesheet, output) == 0);
  }

  xalanc::XalanTransformer m_Xalan;
  // Owned by the transformer, which frees it; it must not be deleted here.
  const xalanc::XalanCompiledStylesheet* m_Stylesheet = nullptr;
};

class Libxslt {
 public:
  using Document = Handle<xmlDoc, xmlFreeDoc>;

  explicit Libxslt(const std::string& file)
      : m_Stylesheet(xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(file.c_str()))) {}

  static Document parse(const std::string& message) {
    return Document{xmlReadDoc(reinterpret_cast<const xmlChar*>(message.c_str()), nullptr, nullptr, 0)};
  }

  void transform(const Document& document) const {
    const Document result{xsltApplyStylesheet(m_Stylesheet.get(), document.get(), nullptr)};
    // Without an encoder, the buffer collects the serialized result in memory, so the time
    // includes writing the result but no file access.
    const Handle<xmlOutputBuffer, xmlOutputBufferClose> output{xmlAllocOutputBuffer(nullptr)};
    // The result is tested first, so a failed transformation never reaches the serializer.
    check(result && xsltSaveResultTo(output.get(), result.get(), m_Stylesheet.get()) >= 0);
  }

 private:
  Handle<xsltStylesheet, xsltFreeStylesheet> m_Stylesheet;
};

// Reports both times without a bound, so the outcome cannot miss a limit.
void inform(const std::string& name, const Work& ours, const Work& reference) {
  report(name, {secondsPerRun(ours), secondsPerRun(reference), "s"}, std::nullopt);
}

void compareXslt(const Testing::TemporaryFolder& folder, const std::string& message) {
  const std::string file = folder.write("payments.xslt", STYLESHEET);
  const DocumentPtr document{XmlUtil::DeserializeFromString(message)};
  const WorkItem input{std::make_unique<ManagedBuffer>()};
  const WorkItem output{std::make_unique<ManagedBuffer>()};
  input.get()->copyFrom(message);

  XSLTFilter filter;
  NameValueCollection headers{{XSLTFilter::XSLTFILE, file}};
  BareXalan xalan{file};
  xercesc::XercesDOMParser parser;
  parser.setDoNamespaces(true);
  const Libxslt libxslt{file};
  const Libxslt::Document libxmlDocument = Libxslt::parse(message);

  // This overload starts from a parsed document, so parsing stays out of the time; the one used
  // further down starts from bytes and includes it.
  const auto fromDocument = [&] { filter.ProcessMessage(document.get(), output, headers, true); };
  compare(
      "XSLT of a 2 KB document / bare Xalan", fromDocument, [&] { xalan.transform(document.get()); }, atMost(1.25));
  inform("  the same / libxslt", fromDocument, [&] { libxslt.transform(libxmlDocument); });

  const auto fromBytes = [&] { filter.ProcessMessage(input, output, headers, true); };
  const auto parseAndTransform = [&] {
    parser.parse(inputOf(message));
    // The temporary pointer owns the adopted document until the end of the statement, long enough
    // for the transformation.
    xalan.transform(DocumentPtr{parser.adoptDocument()}.get());
  };
  compare("XSLT of 2 KB of bytes / bare Xerces and Xalan", fromBytes, parseAndTransform, atMost(1.25));
  inform("  the same / Xalan with its own, unguarded parser", fromBytes,
         [&] { xalan.transformWithItsOwnParser(message); });
  inform("  the same / libxslt", fromBytes, [&] { libxslt.transform(Libxslt::parse(message)); });
}

/// Declares the element as the message has it. Like ISO 20022, each group also offers a choice that goes unused.
std::string declaration(const xercesc::DOMElement& element, int& types) {
  const std::string start = "<xs:element name='" + Dom::name(element) + "'";
  // The parent of the root element is the document itself, whose owner document is null. The root
  // is thus declared without maxOccurs, which XML Schema does not allow on a global element.
  const std::string occurs = element.getParentNode()->getOwnerDocument() ? " maxOccurs='7'" : "";
  if (!element.getFirstElementChild()) {
    // A leaf with attributes is taken for an amount, whose type requires Ccy; other leaves are
    // plain text.
    return start + occurs + (element.hasAttributes() ? " type='Amount'/>" : " type='Text'/>");
  }
  std::string content;
  std::set<std::string> declared;
  for (const auto* child : Dom::childElements(element)) {
    // Siblings of the same name are declared once, from the first of them, and maxOccurs covers
    // the repeats. Children that occur only in a later sibling would not be declared.
    if (declared.insert(Dom::name(*child)).second) content += declaration(*child, types);
  }
  // The children have taken their numbers by now, so an inner group gets a lower one than the
  // group around it. If a root holds one group of leaves, the group refers to Choice0 and the root
  // to Choice1, and the counter ends at 2.
  return start + occurs + "><xs:complexType><xs:sequence>" + content +
         "<xs:element name='Other' minOccurs='0' type='Choice" + std::to_string(types++) +
         "'/></xs:sequence></xs:complexType></xs:element>";
}

std::string choiceType(int number) {
  const std::string id = std::to_string(number);
  return "<xs:complexType name='Choice" + id + "'><xs:choice><xs:element name='Cd' type='Code" + id +
         "'/><xs:element name='Prtry' type='Text'/></xs:choice></xs:complexType><xs:simpleType name='Code" + id +
         "'><xs:restriction base='xs:string'><xs:enumeration value='CRED'/><xs:enumeration value='DEBT'/>"
         "<xs:enumeration value='SHAR'/></xs:restriction></xs:simpleType>";
}

/// A schema for the message, of the 40 KB that the ISO 20022 schema of a credit transfer has.
std::string schemaFor(const xercesc::DOMDocument& message) {
  int used = 0;
  std::string schema = std::string{"<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns='"} +
                       PAYMENT_NAMESPACE + "' targetNamespace='" + PAYMENT_NAMESPACE +
                       R"(' elementFormDefault='qualified'>
      <xs:simpleType name='Text'><xs:restriction base='xs:string'><xs:pattern value='.{1,140}'/></xs:restriction>
      </xs:simpleType>
      <xs:complexType name='Amount'><xs:simpleContent><xs:extension base='xs:decimal'>
        <xs:attribute name='Ccy' type='Text' use='required'/>
      </xs:extension></xs:simpleContent></xs:complexType>)" +
                       declaration(*message.getDocumentElement(), used);
  // Declaring the elements has set the counter, so types 0 to used - 1 are all defined here.
  // Further types, which no element refers to, follow until the schema has at least 40,000
  // characters.
  for (int type = 0; type < used || schema.size() < 40'000; ++type) schema += choiceType(type);
  return schema + "</xs:schema>";
}

void compareValidation(const Testing::TemporaryFolder& folder, const std::string& message) {
  DocumentPtr document{XmlUtil::DeserializeFromString(message)};
  const std::string file = folder.write("payments.xsd", schemaFor(*document));
  XSDFilter filter;
  NameValueCollection headers{{XSDFilter::XSDFILE, file}, {XSDFilter::XSDNAMESPACE, PAYMENT_NAMESPACE}};

  // The second function is the preparation before a run. It parses the message again, so that each
  // validation gets a fresh document and the parsing is not part of its time.
  const Work validate{[&] { filter.ProcessMessage(document.get(), headers, true); },
                      [&] { document.reset(XmlUtil::DeserializeFromString(message)); }};
  const auto loadAndValidate = [&] {
    // A new parser in each run has no grammar cached, which makes it load the schema again.
    xercesc::XercesDOMParser parser;
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Always);
    parser.setDoNamespaces(true);
    parser.setDoSchema(true);
    parser.setValidationSchemaFullChecking(true);
    // The schema location is a pair of namespace and file, separated by a space.
    parser.setExternalSchemaLocation((PAYMENT_NAMESPACE + (" " + file)).c_str());
    parser.parse(inputOf(message));
    // Without an error handler, the parser counts validation errors instead of throwing them, so
    // the count has to be checked.
    check(parser.getErrorCount() == 0);
  };
  compare("Validating 2 KB / loading a 40 KB schema each time", validate, loadAndValidate, atMost(0.1));
}

std::string statementOfSize(std::size_t bytes) {
  std::string text = "{2:I940BBBBFRPPXXXXN}{4:\r\n:20:STMT\r\n:25:DE89370400440532013000\r\n:60F:C260101EUR0,\r\n";
  // Starting at 1,000,000 keeps every reference at seven digits and every entry at 84 bytes. A
  // statement of 100,000 bytes thus takes 1,190 entries after its 83 bytes of header; the last one
  // may pass the size slightly, and the closing balance comes on top.
  for (int entry = 1'000'000; text.size() < bytes; ++entry) {
    text += ":61:2601020102C1250,75NTRFREF-" + std::to_string(entry) +
            "//B0001\r\n:86:INVOICE 2025-4711 FOR STEEL RODS\r\n";
  }
  return text + ":62F:C260102EUR0,\r\n-}";
}

void compareTemplates() {
  TemplateParser parser =
      TemplateParserFactory::getParser(Testing::sourcePath("qirvo_base/test/xml/data/mt940.template.xml"));
  // The allocator keeps a small document's memory for the next run, but gives a large one's back to the system.
  // Trimming it before each run makes every size pay for its pages.
  const auto matching = [&parser](std::size_t bytes) {
    // The statement is built once and kept in the closure, so generating it is not timed.
    return Work{[&parser, text = statementOfSize(bytes)] {
                  // Each run fills a new document, so no result of an earlier run is there to add
                  // to.
                  check(parser.Matches(text, Dom::createDocument("root")->getDocumentElement()));
                },
                [] { malloc_trim(0); }};
  };
  // Each step has ten times the text of the one below, so linear matching gives a ratio near 10,
  // and 12 is the limit. Quadratic matching would give about 100.
  compare("Template over an MT940 of 100 KB / 10 KB", matching(100'000), matching(10'000), atMost(12));
  compare("Template over an MT940 of 1 MB / 100 KB", matching(1'000'000), matching(100'000), atMost(12));
  compare("Template over an MT940 of 10 MB / 1 MB", matching(10'000'000), matching(1'000'000), atMost(12),
          {.rounds = 5});
  // Passing only the run member leaves out the trimming, so the smaller statement can reuse its
  // memory.
  inform("  1 MB / 100 KB, where only the larger pays for pages", matching(1'000'000).run, matching(100'000).run);
}

}  // namespace

void runComparisons() {
  // Declared first so that it outlives the comparisons that write their files into it.
  const Testing::TemporaryFolder folder;
  const std::string message = Testing::paymentMessage();
  compareXslt(folder, message);
  compareValidation(folder, message);
  compareTemplates();
}

}  // namespace Qirvo::Bench
