/*
 * Drives XSLTFilter through its routes in and out, with stylesheets that the tests write to files
 * and name in a header or a property. Input is text, a DOM or a wrapped parsed source; output is a
 * string, a work buffer, a raw array or the input DOM itself, rewritten. The fixture's output
 * buffer starts as untouched and its document as a known m, so a test can see what a failed run
 * has changed. Headers carry the stylesheet and parameters in and the output method back.
 */
#include "Xslt/XSLTFilter.h"

#include <thread>

#include "Expectations.h"
#include "Handle.h"
#include "Sandbox.h"
#include "Stylesheets.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using Testing::bufferWith;
using Testing::filtered;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

struct XSLTFilterTest : testing::Test {
  const xercesc::DOMDocument* input() const { return document.get(); }
  std::string documentText() const { return XmlUtil::SerializeNodeToString(document->getDocumentElement()); }

  Testing::Stylesheets stylesheets;
  XSLTFilter filter;
  DocumentPtr document{XmlUtil::DeserializeFromString("<m><i>é</i><i>2</i></m>")};
  WorkItem<ManagedBuffer> output = bufferWith("untouched");
};

TEST_F(XSLTFilterTest, GivesTheSameResultByEveryWayInAndOut) {
  NameValueCollection headers{stylesheets.add("<r><xsl:copy-of select='m/i[1]'/></r>",
                                              "<xsl:output method='xml' omit-xml-declaration='yes'/>")};
  const std::string expected = "<r><i>é</i></r>";
  EXPECT_EQ(filtered(filter, documentText(), headers), expected);

  EXPECT_EQ(filter.ProcessMessage(input(), output, headers, true), AbstractFilter::Completed);
  EXPECT_EQ(output.get()->str(), expected);

  unsigned char* bytes = nullptr;
  filter.ProcessMessage(input(), &bytes, headers, true);
  // The caller owns the array and frees it with delete[], hence the array form of unique_ptr.
  const std::unique_ptr<unsigned char[]> array{bytes};
  EXPECT_EQ(reinterpret_cast<const char*>(bytes), expected);

  // This call replaces the content of the document that the calls above read, so it has to follow
  // them.
  filter.ProcessMessage(document.get(), headers, true);
  EXPECT_EQ(documentText(), expected);

  EXPECT_FALSE(filter.isMethodSupported(AbstractFilter::BufferToXml, true));
  EXPECT_THROW_TEXT(filter.ProcessMessage(output, document.get(), headers, true), FilterInvalidMethod,
                    "Method BufferToXml not supported.");
}

TEST_F(XSLTFilterTest, TheNextFilterReadsAResultDocumentAsItWouldItsText) {
  // The last case disables output escaping, yet expects the reference in the text to stay spelled
  // out and not to become a bare ampersand.
  const struct {
    const char *body, *rootNamespace, *nodes;
  } cases[] = {
      {"<r xmlns='urn:a' k='v'><b:c xmlns:b='urn:b' b:k='w'/><e xmlns=''/></r>", "urn:a",
       "{urn:a}r {}k {urn:b}c {urn:b}k {}e "},
      {"<xsl:element name='r' namespace='urn:a'><xsl:attribute name='k' namespace='urn:b'/>"
       "<xsl:element name='e'/></xsl:element>",
       "urn:a", "{urn:a}r {urn:b}k {}e "},
      {"<xsl:copy-of select='*/*'/>", "urn:p", "{urn:p}i {http://www.w3.org/XML/1998/namespace}lang {urn:m}j "},
      {"<data>1 &lt; <xsl:value-of select='2'/></data>", "", "{}data [1 < 2] "},
      {"<r>a<xsl:text disable-output-escaping='yes'>&amp;amp;</xsl:text>b</r>", "", "{}r [a&amp;b] "}};
  // This stylesheet lists each element and attribute as {namespace}name, then each text node in
  // brackets. An unprefixed k therefore shows as {}k even on an r in urn:a, and a text split over
  // two nodes would show as two brackets.
  const NameValueCollection reader{
      stylesheets.add("<xsl:for-each select='//*|//@*'><xsl:value-of select='concat(\"{\", namespace-uri(), \"}\", "
                      "local-name(), \" \")'/>"
                      "</xsl:for-each><xsl:for-each select='//text()'>[<xsl:value-of select='.'/>] </xsl:for-each>")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    document.reset(
        XmlUtil::DeserializeFromString("<m xmlns='urn:m' xmlns:p='urn:p'><p:i xml:lang='ro'><j/></p:i></m>"));
    NameValueCollection headers{stylesheets.add(c.body, "<xsl:output cdata-section-elements='data'/>")};
    filter.ProcessMessage(document.get(), headers, true);
    EXPECT_EQ(XmlUtil::getNamespace(input()), c.rootNamespace);

    headers = reader;
    filter.ProcessMessage(input(), output, headers, true);
    EXPECT_EQ(output.get()->str(), c.nodes);
    // The same result, read again from its serialised text, has to give the same list; a namespace
    // or text boundary that existed only in the DOM would show as a difference.
    EXPECT_EQ(filtered(filter, documentText(), reader), c.nodes);
  }
}

TEST_F(XSLTFilterTest, TransformsAWrappedDocumentManyTimes) {
  const auto file = stylesheets.add("<xsl:value-of select='m/i[$XSLTPARAMPOSITION]'/>",
                                    "<xsl:output method='text'/><xsl:param name='XSLTPARAMPOSITION'/>");
  const Handle<xalanc::XercesDOMWrapperParsedSource, XSLTFilter::releaseSource> source{
      XSLTFilter::parseSource(input())};
  for (const auto& [position, item] : {std::pair{"1", "é"}, {"2", "2"}, {"3", ""}}) {
    // The value is an XPath expression, so 1 is a number and i[1] is é; there is no third i, hence
    // the empty output for 3.
    NameValueCollection headers{file, {"XSLTPARAMPOSITION", position}};
    filter.ProcessMessage(source.get(), output, headers, true);
    EXPECT_EQ(output.get()->str(), item);
  }
  NameValueCollection headers{file};
  EXPECT_THROW_TEXT(filter.ProcessMessage(XSLTFilter::parseSource(nullptr), output, headers, true), std::runtime_error,
                    "Input document is empty");
}

TEST_F(XSLTFilterTest, TakesTheStylesheetFromTheHeadersElseFromItsProperties) {
  EXPECT_THROW_TEXT(filtered(filter, "<m/>"), std::invalid_argument, "Required parameter missing : XSLTFILE");
  filter.addProperty(XSLTFilter::XSLTFILE, stylesheets.add("property").second);
  EXPECT_EQ(filtered(filter, "<m/>", {stylesheets.add("header")}), "header");
  // This has to be checked before the property is used, since falling back on it is what traces
  // the warning.
  EXPECT_THAT(Testing::traceText(), Not(HasSubstr("This construct is not thread-safe")));
  EXPECT_EQ(filtered(filter, "<m/>"), "property");
  EXPECT_THAT(Testing::traceText(), HasSubstr("This construct is not thread-safe"));
}

TEST_F(XSLTFilterTest, ParametersAreExpressionsThatHoldForOneMessage) {
  const auto file = stylesheets.add("<xsl:value-of select='$XSLTPARAMPWD'/>",
                                    "<xsl:output method='text'/><xsl:param name='XSLTPARAMPWD' select='0'/>");
  EXPECT_EQ(filtered(filter, "<m/>", {file, {"XSLTPARAMPWD", "concat('sec', 'ret', 1 + 2)"}}), "secret3");
  // The prefix is matched with its case, so this header sets nothing and the default 0 stands. The
  // empty value below does set the parameter, to an empty text.
  EXPECT_EQ(filtered(filter, "<m/>", {file, {"xsltparamPWD", "1"}}), "0");
  EXPECT_EQ(filtered(filter, "<m/>", {file, {"XSLTPARAMPWD", ""}}), "");
  EXPECT_THROW(filtered(filter, "<m/>", {file, {"XSLTPARAMPWD", "'"}}), std::runtime_error);
  EXPECT_EQ(filtered(filter, "<m/>", {file}), "0");
  EXPECT_THAT(Testing::traceText(), Not(HasSubstr("concat('sec'")));
}

TEST_F(XSLTFilterTest, ReportsTheOutputMethodInTheFirstSuchHeader) {
  const struct {
    const char *declaration, *format;
  } cases[] = {{"<xsl:output method='xml'/>", "OUTPUT_METHOD_XML"},
               {"<xsl:output method='text'/>", "OUTPUT_METHOD_TEXT"},
               {"<xsl:output method='html'/>", "OUTPUT_METHOD_NONE"},
               {"", "OUTPUT_METHOD_NONE"}};
  for (const auto& c : cases) {
    NameValueCollection headers{
        {"XSLTOUTPUTFORMAT", "1"}, {"XSLTOUTPUTFORMAT", "2"}, stylesheets.add("<r/>", c.declaration)};
    filter.ProcessMessage(input(), output, headers, true);
    EXPECT_EQ(headers[0].second, c.format);
    EXPECT_EQ(headers[1].second, "2");
  }
}

TEST_F(XSLTFilterTest, ABufferKeepsAllTheBytesOfItsEncoding) {
  NameValueCollection headers{stylesheets.add("Aé", "<xsl:output method='text' encoding='UTF-16LE'/>")};
  // The length 4 is given because the expected bytes contain zeros: A is 41 00 and é is E9 00, low
  // byte first.
  EXPECT_EQ(filtered(filter, "<m/>", headers), std::string("A\0\xE9\0", 4));

  // The array has no size beside it, so its UTF-16 text must end in a zero of 16 bits.
  unsigned char* bytes = nullptr;
  filter.ProcessMessage(input(), &bytes, headers, true);
  const std::unique_ptr<unsigned char[]> array{bytes};
  EXPECT_EQ(std::u16string{reinterpret_cast<const char16_t*>(bytes)}, u"Aé");

  // Xalan encodes in blocks, and some of these texts have a surrogate pair across the end of one.
  const auto text = stylesheets.add("<xsl:value-of select='m'/><xsl:value-of select='m'/>");
  // Each 😀 takes two UTF-16 units, so pairs start at even offsets without the x and at odd ones
  // right after it; a block end of either parity can then cut a pair in one of the texts.
  for (std::string value : {"", "x"}) {
    for (int i = 0; i < 200; ++i) value += "😀";
    EXPECT_EQ(filtered(filter, "<m>" + value + "</m>", {text}), value + value);
  }
}

TEST_F(XSLTFilterTest, OnlyTheStylesheetCanOpenFiles) {
  stylesheets.folder.write("codes.xml", "<codes>listed</codes>");
  // This must be the first stylesheet added, because the import below refers to it as style sheet
  // 1.xslt.
  stylesheets.add("", "<xsl:variable name='v'>included</xsl:variable>");
  const auto file =
      stylesheets.add("<xsl:value-of select='concat($v, \" \", document(\"codes.xml\"), \" \", m/text())'/>",
                      "<xsl:import href='style sheet 1.xslt'/><xsl:output method='text'/>");
  EXPECT_EQ(filtered(filter, "<m><![CDATA[<own>]]></m>", {file}), "included listed <own>");

  const std::string secret = stylesheets.folder.write("secret.txt", "secret");
  // The stylesheet is the one that has just read two other files, so the refusal concerns the
  // message's own entity.
  EXPECT_THROW_TEXT(filtered(filter, "<!DOCTYPE m [<!ENTITY e SYSTEM '" + secret + "'>]><m>&e;</m>", {file}),
                    std::runtime_error, AllOf(StartsWith("Xalan transform error : "), HasSubstr("external entity")));
}

TEST_F(XSLTFilterTest, EachThreadCompilesAStylesheetOnceItCan) {
  const auto file = stylesheets.add("<xsl:unknown");
  EXPECT_THROW_TEXT(filtered(filter, "<m/>", {file}), std::runtime_error,
                    StartsWith("Unable to compile stylesheet [" + file.second + "] : ["));
  for (const char* text : {"first", "edited"}) {
    // Renaming puts a new stylesheet at the same path. The failed compilation was not kept, so
    // first compiles; this thread then holds on to it and does not see edited.
    std::rename(stylesheets.add(text).second.c_str(), file.second.c_str());
    EXPECT_EQ(filtered(filter, "<m/>", {file}), "first");
  }
  // A new thread has compiled nothing yet and so reads the edited file. The temporary jthread
  // joins at the end of this statement.
  std::jthread{[&] { EXPECT_EQ(filtered(filter, "<m/>", {file}), "edited"); }};
}

TEST_F(XSLTFilterTest, AFailureChangesNeitherOutputNorHeaders) {
  const std::string before = documentText();
  NameValueCollection headers{stylesheets.add("<r><xsl:message terminate='yes'>refused</xsl:message></r>", "")};
  EXPECT_THROW_TEXT(filter.ProcessMessage(input(), output, headers, true), std::runtime_error,
                    AllOf(StartsWith("Xalan transform error : "), HasSubstr("refused")));
  EXPECT_THROW_TEXT(filter.ProcessMessage(document.get(), headers, true), std::runtime_error,
                    StartsWith("Xalan transform error: "));
  EXPECT_THROW_TEXT(filter.ProcessMessage(WorkItem{std::unique_ptr<ManagedBuffer>{}}, output, headers, true),
                    std::runtime_error, "Input document is empty");
  // The one header is the stylesheet's own: a failed run must add nothing to it.
  EXPECT_EQ(headers.getCount(), 1);

  // An empty result has no root element to put in the document, and neither has the bare text
  // below; both must fail with the old root still in place.
  headers = {stylesheets.add("", "")};
  EXPECT_THROW_TEXT(filter.ProcessMessage(document.get(), headers, true), std::runtime_error,
                    "Transform error: Root element of the resulted document is NULL ");
  headers = {stylesheets.add("text")};
  EXPECT_THROW(filter.ProcessMessage(document.get(), headers, true), std::runtime_error);
  EXPECT_EQ(headers.getCount(), 1);
  EXPECT_EQ(output.get()->str(), "untouched");
  EXPECT_EQ(documentText(), before);
}

}  // namespace
}  // namespace Qirvo
