/*
 * Checks the filter that matches a text against a template of regular expressions and writes the
 * matches as XML. It can write to a buffer or add to an existing document, and the tests cover
 * both ways. The fixture supplies a template that finds a number; tests replace it through the
 * same property. Failures must be reported as exceptions that leave a given output buffer as it
 * was.
 */
#include "Template/TemplateTransformFilter.h"

#include "Expectations.h"
#include "Stylesheets.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using Testing::bufferWith;

struct TemplateTransformFilterTest : testing::Test {
  TemplateTransformFilterTest() {
    // The pattern sits in an XML attribute, so its angle bracket is escaped and the filter sees a
    // group named id. In the result idTemplate and friendlyName become elements and the group an
    // attribute: 42 gives an R holding an N with id 42.
    filter.addProperty("Template", folder.write("id.template.xml.v2", R"xml(<T idTemplate="R"><InnerTemplate>
        <Data key="Regex" value="(?&lt;id>[0-9]+)" friendlyName="N" minOccurs="1"/></InnerTemplate></T>)xml"));
  }

  Testing::TemporaryFolder folder;
  TemplateTransformFilter filter;
  NameValueCollection headers;
};

TEST_F(TemplateTransformFilterTest, KeepsTheOriginalBytesBesideTheResult) {
  // The explicit length of 5 keeps the bytes after the zero, which would otherwise end the string.
  // The bytes FF 00 20 34 32 are /wAgNDI= in Base64, so the original survives although it is not
  // valid text.
  const std::string input{"\xFF\0 42", 5};
  const std::string result = "<Original>/wAgNDI=</Original><Transformed><R><N id=\"42\"/></R></Transformed>";
  EXPECT_THAT(Testing::filtered(filter, input), testing::EndsWith("<root>" + result + "</root>"));

  const DocumentPtr document{XmlUtil::DeserializeFromString("<own><first/></own>")};
  filter.ProcessMessage(bufferWith(input), document.get(), headers, true);
  // The element that was already there stays, and the result is appended after it, under the
  // document's own root.
  EXPECT_EQ(XmlUtil::SerializeNodeToString(document->getDocumentElement()), "<own><first/>" + result + "</own>");
}

TEST_F(TemplateTransformFilterTest, ATextThatDoesNotMatchLeavesTheOutputBuffer) {
  const auto output = bufferWith("untouched");
  for (const char* text : {"none", ""}) {
    EXPECT_THROW_TEXT(filter.ProcessMessage(bufferWith(text), output, headers, true), std::runtime_error,
                      "Template not matched. Document could not be parsed");
  }
  EXPECT_EQ(output.get()->str(), "untouched");
}

TEST_F(TemplateTransformFilterTest, RefusesAValueThatXmlCannotHold) {
  filter.addProperty("Template", folder.write("ref.template.xml", R"xml(<T><InnerTemplate>
      <Data key="Regex" value="(?&lt;ref>[^;]*);" friendlyName="Reference" minOccurs="1"/></InnerTemplate></T>)xml"));
  // The second literal is split because a hexadecimal escape takes in every hex digit that
  // follows, and B is one. In the third case the byte E9 is not valid UTF-8 by itself, yet the
  // character reported is the control character after it. The last holds the UTF-8 form of U+FFFE.
  const struct {
    std::string text, character;
  } cases[] = {{"AB\fC;", "U+000C"},
               {"A\x01"
                "B;",
                "U+0001"},
               {"\xE9\x01;", "U+0001"},
               {"A\xEF\xBF\xBE;", "U+FFFE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    const std::string failure =
        "Template value [Reference] holds a character that XML cannot hold [" + c.character + "]";
    EXPECT_THROW_TEXT(Testing::filtered(filter, c.text), std::runtime_error, failure);
    EXPECT_THROW_TEXT(filter.ProcessMessage(bufferWith(c.text), Dom::createDocument("root").get(), headers, true),
                      std::runtime_error, failure);
  }
  // Tab, line feed and carriage return are allowed in XML. A parser turns them into spaces when
  // they stand raw in an attribute, so they come back intact only if the filter's output has them
  // as character references.
  const DocumentPtr result{XmlUtil::DeserializeFromString(Testing::filtered(filter, "A\tB\nC\rD;"))};
  const auto* reference = static_cast<const xercesc::DOMElement*>(result->getElementsByTagName(u"Reference")->item(0));
  EXPECT_EQ(Dom::attribute(*reference, "ref"), "A\tB\nC\rD");
}

TEST_F(TemplateTransformFilterTest, NeedsATemplateAndSomewhereToWrite) {
  const DocumentPtr rootless{Dom::implementation().createDocument()};
  // One document lacks a root element and the other is null; both get the same message.
  for (xercesc::DOMDocument* document : {rootless.get(), static_cast<xercesc::DOMDocument*>(nullptr)}) {
    EXPECT_THROW_TEXT(filter.ProcessMessage(bufferWith("1"), document, headers, true), std::runtime_error,
                      "Input document is empty");
  }
  filter.addProperty("Template", "id.xml");
  EXPECT_THROW_TEXT(Testing::filtered(filter, "1"), std::invalid_argument, "Invalid template : id.xml");
  // A fresh filter has no properties, and a header called Template does not stand in for the
  // missing one.
  filter = {};
  EXPECT_THROW_TEXT(Testing::filtered(filter, "1", {{"Template", "a.template.xml"}}), std::invalid_argument,
                    "Required parameter missing : TEMPLATE_FILE");
}

}  // namespace
}  // namespace Qirvo
