#include "Base64Filter.h"

#include "AppException.h"
#include "Base64.h"
#include "FilterTesting.h"

namespace Qirvo::Testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr char XML[] = R"(<a id="7"><b>café</b><c/></a>)";

std::string converted(const NameValueCollection& properties, const std::string& xml, bool asClient) {
  const DocumentPtr document = parsed(xml);
  NameValueCollection headers;
  configured<Base64Filter>(properties).ProcessMessage(document.get(), headers, asClient);
  return rootOf(document);
}

std::string fromBytes(const NameValueCollection& properties, const std::string& bytes, bool asClient) {
  const DocumentPtr document = parsed("<old/>");
  NameValueCollection headers;
  configured<Base64Filter>(properties).ProcessMessage(bufferWith(bytes), document.get(), headers, asClient);
  return rootOf(document);
}

TEST(Base64Filter, EncodesTheSelectedNode) {
  const std::string b = Base64::encode("<b>café</b>");
  const std::string whole = "<root>" + Base64::encode(XML) + "</root>";
  const struct {
    NameValueCollection properties;
    std::string expected;
  } cases[] = {
      {{{"XPATH", "/a/b/text()"}}, R"(<a id="7"><b>Y2Fmw6k=</b><c/></a>)"},
      {{{"XPATH", "/a/b"}, {"KeepOriginal", "Yes"}}, R"(<a id="7"><c/>)" + b + "</a>"},
      {{{"XPATH", "/a/b"}, {"KeepOriginal", "yes"}},
       R"(<a id="7"><b>café</b><c/><Encoded_a>)" + b + "</Encoded_a></a>"},
      {{{"XPATH", "/a/b"}, {"KeepOriginal", "yes"}, {"EncodedNodeName", "e"}},
       R"(<a id="7"><b>café</b><c/><e>)" + b + "</e></a>"},
      {{{"XPATH", "/"}}, whole},
      {{{"XPATH", "/a"}}, whole},
      {{{"XPATH", "/a/@id"}}, "<root>Nw==</root>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.properties.ToString());
    EXPECT_EQ(converted(c.properties, XML, CLIENT), c.expected);
    EXPECT_EQ(fromBytes(c.properties, XML, CLIENT), c.expected);
  }
}

TEST(Base64Filter, DecodesOnlyToTextThatXmlCanHold) {
  const NameValueCollection text{{"XPATH", "/a/text()"}};
  EXPECT_EQ(converted(text, "<a>Y2Fmw6k=</a>", SERVER), "<a>café</a>");
  EXPECT_EQ(fromBytes({}, "Y2Fmw6k=", SERVER), "<root>café</root>");
  EXPECT_THROW(converted(text, "<a>not Base64</a>", SERVER), std::invalid_argument);

  for (const std::string& bytes : {std::string{"cut\0here", 8}, std::string{"caf\xE9"}, std::string{"\x01"}}) {
    EXPECT_THROW(converted(text, "<a>" + Base64::encode(bytes) + "</a>", SERVER), std::runtime_error);
    EXPECT_THROW(fromBytes({}, Base64::encode(bytes), SERVER), std::runtime_error);
  }
}

TEST(Base64Filter, EncodesAWholeBufferWithoutAnXPath) {
  EXPECT_EQ(fromBytes({}, {"\0\xFF<", 3}, CLIENT), "<root>AP88</root>");
  EXPECT_THROW_TEXT(fromBytes({{"KeepOriginal", "yes"}}, "x", CLIENT), std::logic_error,
                    "Unable to keep original of a non-DOM argument");
}

TEST(Base64Filter, SerialisesTheConvertedDocument) {
  const auto output = bufferWith();
  NameValueCollection headers;
  configured<Base64Filter>({{"XPATH", "/a/text()"}}).ProcessMessage(parsed("<a>7</a>").get(), output, headers, CLIENT);
  EXPECT_THAT(output.get()->str(), EndsWith("<a>Nw==</a>"));
}

TEST(Base64Filter, ReportsAnXPathThatSelectsNothingAndAMissingDocument) {
  try {
    converted({{"XPATH", "/a/none"}}, XML, CLIENT);
    ADD_FAILURE() << "nothing was thrown";
  } catch (const AppException& error) {
    EXPECT_EQ(error.getMessage(), "XPath evaluation returned an empty node. Check the input document and the XPath.");
    EXPECT_EQ(error.getAdditionalInfo("XPath"), "/a/none");
    EXPECT_THAT(error.getAdditionalInfo("Document"), HasSubstr(XML));
  }

  xercesc::DOMDocument* none = nullptr;
  NameValueCollection headers;
  EXPECT_THROW_TEXT(Base64Filter{}.ProcessMessage(none, headers, CLIENT), std::runtime_error,
                    "Input document is empty");
  EXPECT_THROW_TEXT(Base64Filter{}.ProcessMessage(bufferWith("x"), none, headers, CLIENT), std::logic_error,
                    "Output document is NULL");
}

}  // namespace
}  // namespace Qirvo::Testing
