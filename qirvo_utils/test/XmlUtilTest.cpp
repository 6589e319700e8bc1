#include "XmlUtil.h"

#include <future>
#include <xercesc/framework/MemBufInputSource.hpp>

#include "Base64.h"
#include "Encodings.h"
#include "Expectations.h"
#include "MessageParser.h"
#include "Samples.h"
#include "TemporaryFolder.h"
#include "Utf8.h"

namespace Qirvo {
namespace {

using testing::AllOf;
using Testing::encoded;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

DocumentPtr parse(std::string_view text) { return DocumentPtr{XmlUtil::DeserializeFromString(text)}; }

std::string repeated(const std::string& text, std::size_t times) {
  std::string result;
  while (times-- > 0) result += text;
  return result;
}

std::string entityBomb() {
  std::string entities = "<!ENTITY e0 'boom'>";
  for (int i = 1; i < 10; ++i) {
    entities += "<!ENTITY e" + std::to_string(i) + " '" + repeated("&e" + std::to_string(i - 1) + ";", 10) + "'>";
  }
  return entities;
}

std::string attributes(std::size_t count, const std::string& name = "a", const std::string& value = "") {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += " " + name + std::to_string(i) + "='" + value + "'";
  return text;
}

std::string namespaces(std::size_t count, const std::string& prefix) {
  return attributes(count, "xmlns:" + prefix, "urn:" + prefix);
}

/// The text as UTF-16, little-endian, after a byte order mark.
std::string utf16(const std::string& text) {
  const std::u16string wide = u"\uFEFF" + Utf8::toUtf16(text);
  std::string bytes;
  for (const char16_t unit : wide) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  return bytes;
}

/// The text as UTF-7 that writes every character in Base64, markup too.
std::string utf7(const std::string& text) {
  std::string bigEndian;
  for (const char16_t unit : Utf8::toUtf16(text)) {
    bigEndian += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
  }
  std::string base64 = Base64::encode(bigEndian);
  std::erase(base64, '=');
  return "+" + base64 + "-";
}

/// An element of 40,000 namespace declarations and as many prefixed attributes, on the second line. The library's
/// work on its start tag grows with the square of its attributes.
std::string crowdedElement() { return "\n<a" + namespaces(40'000, "p") + attributes(40'000, "p") + "/>"; }

std::string declaring(std::string_view encoding) {
  return "<?xml version='1.0' encoding='" + std::string{encoding} + "'?>";
}

std::string whyItFails(std::string_view message) {
  try {
    parse(message);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "parsed";
}

std::string textOrWhyItFails(std::string_view message) {
  try {
    return Dom::text(*parse(message));
  } catch (const std::runtime_error& error) {
    return error.what();
  }
}

TEST(XmlUtil, RefusesMalformedAndHostileMessagesAndThenCarriesOn) {
  const Testing::TemporaryFolder folder;
  const std::string secret = folder.write("secret", "secret");
  const std::string dtd = folder.write("a.dtd", "<!ENTITY x 'secret'>");
  const struct {
    std::string text, reason;
  } cases[] = {
      {"", "invalid document structure"},
      {"<a><b></a>", "expected end of tag"},
      {"<p:a/>", "prefix"},
      {"<?xml version='1.5'?><a/>", "XML version"},
      {"<a>\xE9</a>", "invalid byte"},
      {"<!DOCTYPE a [<!ENTITY x SYSTEM '" + secret + "'>]><a>&x;</a>", "external entity"},
      {"<!DOCTYPE a [<!ENTITY % x SYSTEM '" + dtd + "'>%x;]><a/>", "external entity"},
      {"<!DOCTYPE a SYSTEM '" + dtd + "'><a>&x;</a>", "external DTD"},
      {"<!DOCTYPE a SYSTEM '" + dtd + "' []><a/>", "external DTD"},
      {"<!DOCTYPE a [" + entityBomb() + "]><a>&e9;</a>", "entity expansions"},
      {"<!DOCTYPE a [" + entityBomb() + "]><a b='&e9;'/>", "entity expansions"},
      {"<!DOCTYPE a [" + entityBomb() + "<!ATTLIST a b CDATA '&e9;'>]><a/>", "attribute list"},
      {"<!DOCTYPE a [<!ENTITY % p '<!-- -->'>%p;]><a/>", "parameter entity"},
      {"<!DOCTYPE a [<!ENTITY x '" + std::string(100'000, 'x') + "'>]><a/>", "too long"},
      {repeated("<a>", 100'000) + repeated("</a>", 100'000), "too deeply"},
      {"<a" + attributes(200'000) + "/>", "too many attributes"},
      {"<a" + namespaces(100'000, "p") + attributes(100'000, "p") + "/>", "too many attributes"},
      {utf16("<a" + attributes(1000) + "/>"), "too many attributes"},
      {"<!DOCTYPE a [<!ENTITY e \"<b" + attributes(300) + "/>\">]><a>&e;</a>", "too many attributes"},
      {repeated("<a" + namespaces(20, "p") + ">", 7) + repeated("</a>", 7), "too many namespaces"},
      {declaring("NOPE-42") + "<a/>", "unable to create converter for 'NOPE-42' encoding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_THROW_TEXT(parse(c.text), std::runtime_error,
                      AllOf(StartsWith("File/buffer : "), HasSubstr(" line "), HasSubstr(c.reason)));
    EXPECT_EQ(Dom::text(*parse("<a><b>fine</b></a>")), "fine");
  }
  EXPECT_THROW_TEXT(parse("<a>"), std::runtime_error, StartsWith("File/buffer : BufferedInput.id,0x"));
}

TEST(XmlUtil, LimitsDoNotTouchLargeHonestMessages) {
  constexpr std::size_t depth = MessageParser::MAX_DEPTH - 1;
  const std::string text = repeated("<a>", depth) + repeated("<b/><c>&amp;&#65;</c>", 5000) + repeated("</a>", depth);
  EXPECT_EQ(Dom::text(*parse(text)), repeated("&A", 5000));

  // Only attributes count, and only the namespaces of the open elements.
  const std::string equals = repeated("=", 1000);
  const std::string siblings = repeated("<b" + namespaces(MessageParser::MAX_NAMESPACES / 2, "p") + "/>", 10);
  const std::string crowded = "<?xml version='1.0'?><!-- " + equals + " --><!DOCTYPE a [<!ENTITY e '<b " + equals +
                              "'>]><a" + namespaces(MessageParser::MAX_NAMESPACES / 2, "q") + " x='" + equals + "'>" +
                              siblings + "<![CDATA[<b " + equals + ">]]><?pi " + equals + "?>" + equals + "<c" +
                              attributes(MessageParser::MAX_ATTRIBUTES) + "/></a>";
  for (const std::string& message : {crowded, utf16(crowded)}) {
    const DocumentPtr document = parse(message);
    EXPECT_EQ(document->getDocumentElement()->getLastChild()->getAttributes()->getLength(),
              MessageParser::MAX_ATTRIBUTES);
  }
}

TEST(XmlUtil, ReadsACommentThatOpensWithADashToItsEnd) {
  // "<!--->" opens a comment whose text starts "->"; it ends at the next "-->" only.
  const std::string hidden = "<!---> <b" + attributes(300) + "> -->";
  for (const std::string& message :
       {"<a>" + hidden + "</a>", declaring("IBM037") + encoded(u"IBM037", "<a>" + hidden + "</a>"),
        "<!DOCTYPE a [" + hidden + "]><a/>",
        "<a><!----><!--->--><c" + attributes(MessageParser::MAX_ATTRIBUTES) + "/></a>"}) {
    SCOPED_TRACE(message.substr(0, 40));
    EXPECT_NO_THROW(parse(message));
  }
  EXPECT_THAT(whyItFails("<a><!---> --><b" + attributes(MessageParser::MAX_ATTRIBUTES + 1) + "/></a>"),
              EndsWith("too many attributes"));
}

TEST(XmlUtil, CountsAttributesInTheEncodingThatTheLibraryReads) {
  // The library reads a declaration in the encoding that it guesses from the first bytes, and the rest in the one
  // that the declaration names.
  const std::string element = crowdedElement();
  const std::string refusal = whyItFails(declaring("UTF-8") + element);
  ASSERT_THAT(refusal, HasSubstr(" line 2, column "));
  ASSERT_THAT(refusal, EndsWith("too many attributes"));

  const struct {
    const char* name;
    std::string message;
  } cases[] = {
      {"IBM037", declaring("IBM037") + encoded(u"IBM037", element)},
      {"IBM500 after a comment", declaring("IBM500") + encoded(u"IBM500", "<!-- [!] -->" + element)},
      {"UTF-16LE", declaring("UTF-16LE") + encoded(u"UTF-16LE", element)},
      {"UTF-16BE", declaring("UTF-16BE") + encoded(u"UTF-16BE", element)},
      {"UCS-4LE", declaring("UCS-4LE") + encoded(u"UCS-4LE", element)},
      {"the library's own UTF-16", declaring("XERCES-XMLCH") + encoded(u"UTF-16LE", element)},
      {"UTF-7 in Base64", declaring("UTF-7") + utf7(element)},
      {"UTF-8 after a UTF-16 byte order mark", utf16(declaring("UTF-8")) + element},
      {"IBM037 after a declaration in UTF-16", utf16(declaring("IBM037")) + encoded(u"IBM037", element)},
      {"IBM500 after a declaration in IBM037", encoded(u"IBM037", declaring("IBM500")) + encoded(u"IBM500", element)},
      {"IBM037 after a declaration in UCS-4", encoded(u"UCS-4LE", declaring("IBM037")) + encoded(u"IBM037", element)},
      {"IBM037 after a UTF-8 byte order mark", "\xEF\xBB\xBF" + declaring("IBM037") + encoded(u"IBM037", element)},
      {"IBM037 declared otherwise", "<?xml\tversion=\"1.0\" encoding = \"ibm037\" ?>" + encoded(u"IBM037", element)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(whyItFails(c.message), refusal);
  }

  // An input that names its encoding is read in that one.
  const std::string bytes = encoded(u"IBM037", element);
  xercesc::MemBufInputSource input{reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"named"};
  input.setEncoding(u"IBM037");
  MessageParser parser;
  EXPECT_THROW_TEXT(parser.parseMessage(input), std::runtime_error, EndsWith(refusal.substr(refusal.find(" line "))));
}

TEST(XmlUtil, CountsInTheByteOrderOfTheFirstBytesWhenTheDeclarationLeavesItOpen) {
  // Behind these names the library reads on in the byte order, and the width, that the first bytes show.
  constexpr const char* names[] = {"UTF-16",  "utf-16",   "UCS-2",           "UTF16",  "UCS2",   "ISO-10646-UCS-2",
                                   "IBM1200", "IBM-1200", "Ucs-2",           "UTF-32", "utf-32", "UCS-4",
                                   "UCS4",    "UCS_4",    "ISO-10646-UCS-4", "ucs4"};
  constexpr const char16_t* orders[] = {u"UTF-16BE", u"UTF-16LE", u"UCS-4BE", u"UCS-4LE"};
  const std::string element = crowdedElement();
  const std::string refusal = whyItFails(declaring("UTF-8") + element);
  ASSERT_THAT(refusal, EndsWith("line 2, column 4768 : an element has too many attributes"));
  // In the other byte order of UTF-16 these characters read as "<" and a crowded start tag.
  const std::string crowdedIfSwapped[] = {"\u3C00" + repeated("\u3D00", 300),
                                          "\u3C00" + repeated("\u6100\u3D00\u2200\u2200", 300)};

  for (const std::u16string_view order : orders) {
    const std::string body = encoded(order, element);
    for (const std::string mark : {"", "\uFEFF"}) {
      for (const std::string name : names) {
        SCOPED_TRACE(Utf8::fromUtf16(order) + (mark.empty() ? " " : " after a byte order mark ") + name);
        EXPECT_EQ(whyItFails(encoded(order, mark + declaring(name)) + body), refusal);
        for (const std::string& text : crowdedIfSwapped) {
          EXPECT_EQ(textOrWhyItFails(encoded(order, mark + declaring(name) + "<a>" + text + "</a>")), text);
        }
      }
    }
  }
}

TEST(XmlUtil, ReadsHonestMessagesInEveryEbcdicCodePage) {
  // The code pages put "!", "[", "]" and "|" in different places. Where they are no start tag, "=" counts for nothing.
  const std::string equals = repeated("=", 300);
  const std::string body = "\n<r><!-- " + equals + " ! --><![CDATA[" + repeated("a=b", 300) + "]]><?pi " + equals +
                           " ! [] ?><c" + attributes(MessageParser::MAX_ATTRIBUTES, "a", "[!|]") + ">[!|]</c></r>";
  // Those that the library names, itself or through ICU, and in which the test can write the message.
  constexpr const char16_t* pages[] = {
      u"IBM037",  u"IBM1047", u"IBM1140", u"IBM273",  u"IBM277",  u"IBM278",  u"IBM280",  u"IBM284",  u"IBM285",
      u"IBM297",  u"IBM424",  u"IBM500",  u"IBM838",  u"IBM870",  u"IBM871",  u"IBM875",  u"IBM918",  u"IBM933",
      u"IBM935",  u"IBM937",  u"IBM939",  u"IBM1025", u"IBM1026", u"IBM1097", u"IBM1112", u"IBM1122", u"IBM1123",
      u"IBM1130", u"IBM1132", u"IBM1137", u"IBM1141", u"IBM1142", u"IBM1143", u"IBM1144", u"IBM1145", u"IBM1146",
      u"IBM1147", u"IBM1148", u"IBM1149", u"IBM1153", u"IBM1154", u"IBM1155", u"IBM1156", u"IBM1157", u"IBM1158",
      u"IBM1160", u"IBM1164", u"IBM4971", u"IBM12712"};
  for (const std::u16string_view page : pages) {
    const std::string name = Utf8::fromUtf16(page);
    const std::string declaration = declaring(name);
    const std::string spaced = "<?xml\tversion='1.0'\nencoding='" + name + "'?>";
    SCOPED_TRACE(name);
    for (const std::string& message :
         {declaration + encoded(page, body), encoded(page, declaration + body), spaced + encoded(page, body)}) {
      const DocumentPtr document = parse(message);
      const xercesc::DOMElement& root = *document->getDocumentElement();
      EXPECT_EQ(XmlUtil::XMLChtoString(root.getFirstChild()->getNodeValue()), " " + equals + " ! ");
      EXPECT_EQ(XmlUtil::XMLChtoString(root.getChildNodes()->item(2)->getNodeValue()), equals + " ! [] ");
      EXPECT_EQ(Dom::text(root), repeated("a=b", 300) + "[!|]");
      const auto& crowded = static_cast<const xercesc::DOMElement&>(*root.getLastChild());
      EXPECT_EQ(Dom::attributes(crowded).getCount(), MessageParser::MAX_ATTRIBUTES);
      EXPECT_EQ(Dom::attribute(crowded, "a0"), "[!|]");
    }
  }
}

TEST(XmlUtil, AnXml11MessageDoesNotChangeHowTheNextIsRead) {
  // XML 1.1 reads U+0085 as a line feed.
  const std::string undeclared = "<a>x\u0085y</a>";
  EXPECT_EQ(Dom::text(*parse("<?xml version='1.1'?>" + undeclared)), "x\ny");
  EXPECT_EQ(Dom::text(*parse(undeclared)), "x\u0085y");
  EXPECT_THROW(parse("<?xml version='1.1' broken?><a/>"), std::runtime_error);
  EXPECT_EQ(Dom::text(*parse(undeclared)), "x\u0085y");
}

TEST(MessageParser, IsSpentOnceItMayRememberManyNames) {
  MessageParser parser;
  parser.parseMessage("<a/>");
  EXPECT_FALSE(parser.isSpent());
  parser.parseMessage("<a>" + repeated("<b/>", 100'000) + "</a>");
  EXPECT_TRUE(parser.isSpent());
}

TEST(XmlUtil, ReadsCdataAndInternalEntitiesAsOneText) {
  const DocumentPtr document = parse("<!DOCTYPE a [<!ENTITY z 'z'>]><a>x<![CDATA[<y>]]>&z;</a>");
  EXPECT_EQ(document->getDocumentElement()->getFirstChild()->getNodeType(), xercesc::DOMNode::TEXT_NODE);
  EXPECT_EQ(Dom::firstText(*document->getDocumentElement()), "x<y>z");
}

TEST(XmlUtil, TrustsTheOperatorsFiles) {
  const Testing::TemporaryFolder folder;
  folder.write("with blanks/common.xml", "included");
  const std::string path =
      folder.write("with blanks/é.xml", "<!DOCTYPE a [<!ENTITY x SYSTEM 'common.xml'>]><a>&x;</a>");
  EXPECT_EQ(Dom::text(*DocumentPtr{XmlUtil::DeserializeFromFile(path)}), "included");
  EXPECT_THROW_TEXT(XmlUtil::DeserializeFromFile(folder / "absent.xml"), std::runtime_error, HasSubstr("absent.xml"));
}

TEST(XmlUtil, SerialisesDocumentsAndNodesAsUtf8) {
  const DocumentPtr document = parse("<?xml version='1.0' encoding='ISO-8859-1'?><a><b><c>\xE9&lt;</c></b></a>");
  const xercesc::DOMNode* node = document->getDocumentElement()->getFirstChild();
  const std::string whole = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?><a><b><c>é&lt;</c></b></a>)";

  EXPECT_EQ(XmlUtil::SerializeToString(document.get()), whole);
  EXPECT_EQ(XmlUtil::SerializeToString(node), whole);
  EXPECT_EQ(XmlUtil::SerializeNodeToString(node, XmlUtil::COMPACT), "<b><c>é&lt;</c></b>");
  EXPECT_THAT(XmlUtil::SerializeNodeToString(node, XmlUtil::INDENTED), HasSubstr("<b>\n  <c>"));
  EXPECT_EQ(XmlUtil::SerializeNodeToString(nullptr), "");
}

TEST(XmlUtil, NeverReturnsHalfADocument) {
  const DocumentPtr document = Dom::createDocument("a");
  Dom::appendElement(*document->getDocumentElement(), "b", "\x01");
  EXPECT_THROW_TEXT(XmlUtil::SerializeToString(document.get()), std::runtime_error,
                    StartsWith("std::runtime_error exception [Fatal error : "));
}

TEST(XmlUtil, DocumentsOutliveTheParserAndTheThreadThatMadeThem) {
  const std::string message = Testing::paymentMessage();
  const auto parseOften = [&] {
    for (int i = 0; i < 50; ++i) parse(message);
    XmlUtil::Terminate();
    return parse(message);
  };
  auto first = std::async(std::launch::async, parseOften);
  auto second = std::async(std::launch::async, parseOften);
  EXPECT_EQ(XmlUtil::getNamespace(first.get().get()), "urn:iso:std:iso:20022:tech:xsd:pacs.008.001.02");
  EXPECT_THAT(Dom::text(*second.get()), HasSubstr("Müller"));
  EXPECT_EQ(XmlUtil::getNamespace(parse("<a/>").get()), "");
}

}  // namespace
}  // namespace Qirvo
