/*
 * Runs XPathHelper over documents built from short XML strings and compares the text or nodes that
 * come back with literals, with the DOM itself or with Xalan's own results. Message parses the
 * XML, lays an XPathDocument over it and chains Evaluate into SerializeToString. EvaluateNodes is
 * used where a whole node list matters, and TextOfSimplePath is held against that general route,
 * which it must match or else decline with nullopt.
 */
#include "Xslt/XPathHelper.h"

#include <xalanc/XercesParserLiaison/XercesDocumentWrapper.hpp>

#include "Expectations.h"
#include "Sandbox.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

struct Message {
  explicit Message(std::string_view xml) : document(XmlUtil::DeserializeFromString(xml)), view(*document) {}

  // A path that selects nothing also gives an empty string, so an empty result does not tell a
  // missing node from an empty one.
  std::string text(const std::string& xpath, const std::string& uri = {}) const {
    return XPathHelper::SerializeToString(XPathHelper::Evaluate(xpath, view.get(), uri));
  }

  // The order of these two members matters: the view is built from the document, which must be
  // initialised first.
  DocumentPtr document;
  XPathDocument view;
};

TEST(XPathHelper, SerialisesEachKindOfNode) {
  const Message message{"<a k='é€😀'><b>1 &lt; 2 😀</b><b/><c><![CDATA[<y>]]></c><!--z--></a>"};
  const struct {
    const char *xpath, *text;
  } cases[] = {{"/a/b", "<b>1 &lt; 2 😀</b>"},
               {"/a/b/text()", "1 < 2 😀"},
               {"/a/@k", "é€😀"},
               {"/a/c/text()", "<y>"},
               {"/", "<a k=\"é€😀\"><b>1 &lt; 2 😀</b><b/><c>&lt;y&gt;</c><!--z--></a>"},
               {"/a/comment()", ""},
               {"/a/missing", ""}};
  for (const auto& c : cases) EXPECT_EQ(message.text(c.xpath), c.text) << c.xpath;
  EXPECT_THAT(Testing::traceText(), HasSubstr("Serialization to string of [8] type node is not implemented"));
}

TEST(XPathHelper, SerialisesACdataSectionToItsValue) {
  const DocumentPtr document = Dom::createDocument("a");
  document->getDocumentElement()->appendChild(document->createCDATASection(u"<y>"));
  const XPathDocument view{*document};
  EXPECT_EQ(XPathHelper::SerializeToString(XPathHelper::Evaluate("/a/node()", view.get())), "<y>");
}

TEST(XPathHelper, BindsXToTheGivenNamespaceByEachOperationsOwnRule) {
  // The document declares x as urn:own and the extra argument rebinds it to urn:given, so the
  // result, own or given, tells which binding an expression used.
  const Message message{"<r xmlns:x='urn:own' xmlns:g='urn:given'><x:v>own</x:v><g:v>given</g:v></r>"};
  EXPECT_EQ(message.text("/r/x:v/text()"), "own");
  EXPECT_EQ(message.text("/r/x:v/text()", "urn:given"), "given");
  EXPECT_EQ(message.text("/r/g:v/text()", "urn:given"), "given");
  EXPECT_THROW(message.text("/r/x:v | /r/g:v", "urn:given"), std::runtime_error);

  const std::string inPredicate = "/r/*[self::x:v]/text()";
  // Inside a predicate Evaluate keeps to the document's x and finds own, whereas EvaluateNodes
  // applies the given URI and finds given; swapping one call for the other changes the result.
  EXPECT_EQ(message.text(inPredicate, "urn:given"), "own");
  const auto nodes = XPathHelper::EvaluateNodes(inPredicate, message.view.get(), "urn:given");
  ASSERT_EQ(nodes.getLength(), 1);
  EXPECT_EQ(XPathHelper::SerializeToString(nodes.item(0)), "given");
}

TEST(XPathHelper, SelectedNodesLeadBackToTheDom) {
  const Message message{"<a><b k='v'/><b>t</b></a>"};
  const xercesc::DOMNode* root = message.document->getDocumentElement();
  const auto nodes = XPathHelper::EvaluateNodes("//text() | //@k | /a | /", message.view.get());
  std::vector<const xercesc::DOMNode*> found;
  for (std::size_t i = 0; i < nodes.getLength(); ++i) found.push_back(message.view.domNode(nodes.item(i)));
  EXPECT_THAT(found, testing::UnorderedElementsAre(message.document.get(), root,
                                                   root->getFirstChild()->getAttributes()->item(0),
                                                   root->getLastChild()->getFirstChild()));
  EXPECT_TRUE(XPathHelper::EvaluateNodes("/z", message.view.get()).empty());
}

/// Every path of one to three steps over the elements a and b, to a text and to an attribute.
std::vector<std::string> simplePaths() {
  std::vector<std::string> paths;
  std::vector<std::string> starts{""};
  for (int length = 1; length <= 3; ++length) {
    // The exchange empties starts and loops over the old list, so pushing into starts does not
    // disturb the loop. Lengths 1, 2 and 3 leave 4, 16 and 64 starts, each with 5 ends: 420 paths.
    for (const std::string& start : std::exchange(starts, {})) {
      for (const char* step : {"/x:a", "//x:a", "/x:b", "//x:b"}) starts.push_back(start + step);
    }
    for (const std::string& start : starts) {
      // XPath does not count a namespace declaration as an attribute, though the DOM stores it as
      // one, so /@xmlns has to find nothing.
      for (const char* end : {"/text()", "//text()", "/@k", "//@k", "/@xmlns"}) paths.push_back(start + end);
    }
  }
  return paths;
}

TEST(XPathHelper, FollowsASimplePathToTheSameTextAsXalan) {
  for (const char* xml :
       {"<a xmlns='urn:x' k='1'><b><a k='2'><b k='3'>4</b>5</a>6</b><b k='7'>8</b>9</a>",
        "<a xmlns='urn:x'><b/><c><a><a><c k='1'>2</c></a><b k=''>é😀</b></a></c><a k='3'> </a></a>",
        "<p:a xmlns:p='urn:x' p:k='1'><b k='2'>3<p:b k='4'>5</p:b></b><p:b xmlns:p='urn:y'>6</p:b></p:a>",
        "<?b 1?><a xmlns='urn:x'><!--2--><?b 3?><b><![CDATA[4]]>5</b><a><!--6-->7<!--8-->9</a></a>"}) {
    const Message message{xml};
    for (const std::string& xpath : simplePaths()) {
      // The optional must hold a value to equal the string, so nullopt fails here even where Xalan
      // finds nothing. In the third document //x:b/text() must give 5 alone: the outer b has no
      // namespace, and the p:b around 6 is in urn:y.
      EXPECT_EQ(XPathHelper::TextOfSimplePath(xpath, *message.document, "urn:x"), message.text(xpath, "urn:x"))
          << xpath << " in " << xml;
    }
  }
}

TEST(XPathHelper, LeavesEveryOtherXPathToXalan) {
  const Message message{"<x:a xmlns:x='urn:x'>t</x:a>"};
  for (const char* xpath :
       {"", "/x:a", "/x:a/", "x:a/text()", "//text()", "///x:a/text()", "/x:*/text()", "/x:1/text()", "/x:a[2]/text()",
        "/x:a/b/text()", "/x:a/text()[2]", "/x:a/@x:k", "/x:a/@k|/x:a/@l"}) {
    EXPECT_EQ(XPathHelper::TextOfSimplePath(xpath, *message.document, "urn:x"), std::nullopt) << xpath;
  }
  EXPECT_EQ(XPathHelper::TextOfSimplePath("/x:a/text()", *message.document, ""), std::nullopt);
}

TEST(XPathHelper, EveryAxisLeadsWhereItDoesInXalansOwnWrapper) {
  const Message message{
      "<!DOCTYPE a><!--c--><a xmlns:p='urn:p' k='1'>t<b p:k='2' l='3'><?i d?><c/>u</b><!--d--><b/></a><?j?>"};
  xalanc::XercesDocumentWrapper mapped{xalanc::XalanMemMgrs::getDefaultXercesMemMgr(), message.document.get(), true,
                                       true, true};
  for (const std::string axis : {"ancestor", "attribute", "child", "descendant", "following", "following-sibling",
                                 "namespace", "parent", "preceding", "preceding-sibling", "self"}) {
    for (const char* start : {"/.", "//c", "//b[last()]", "//text()", "//@p:k", "//node()"}) {
      // Start //c with axis parent makes //c/parent::node(). The start /. stands for the document,
      // since a bare / would double the slash and turn child::node() into a search of all
      // descendants.
      const std::string xpath = start + ("/" + axis) + "::node()";
      const auto nodes = XPathHelper::EvaluateNodes(xpath, message.view.get());
      const auto expected = XPathHelper::EvaluateNodes(xpath, &mapped);
      ASSERT_EQ(nodes.getLength(), expected.getLength()) << xpath;
      for (std::size_t i = 0; i < nodes.getLength(); ++i) {
        // The mapped wrapper is itself Xalan's document node, so that one is matched to the DOM
        // document by hand.
        EXPECT_EQ(message.view.domNode(nodes.item(i)),
                  expected.item(i) == &mapped ? message.document.get() : mapped.mapNode(expected.item(i)))
            << xpath;
      }
    }
  }
}

TEST(XPathHelper, FindsAnElementByItsId) {
  const DocumentPtr document{XmlUtil::DeserializeFromString("<a><b><c/></b><b><c k='wanted'>t</c></b></a>")};
  // No DTD declares an ID here, so k of the second c is marked as one by hand; id('wanted') then
  // leads to that c and its text t.
  document->getDocumentElement()->getLastElementChild()->getFirstElementChild()->setIdAttribute(u"k", true);
  const XPathDocument view{*document};
  EXPECT_EQ(XPathHelper::SerializeToString(XPathHelper::Evaluate("id('wanted')/../c/text()", view.get())), "t");
  EXPECT_EQ(XPathHelper::Evaluate("id('other')", view.get()), nullptr);
}

TEST(XPathHelper, ReportsFailuresAsStandardExceptionsAndGoesOnWorking) {
  const Message message{"<a>t</a>"};
  EXPECT_THROW_TEXT(XPathHelper::EvaluateNodes("/a", nullptr), std::runtime_error,
                    "Empty document received. Can't evaluate XPATH.");
  for (const char* xpath : {"/a[", "/unknown:a", ""}) {
    EXPECT_THROW_TEXT(message.text(xpath), std::runtime_error,
                      StartsWith("XPath Exception reading xpath from context node : "));
  }
  // These parse but fail by type: count(/a) gives a number where a node is wanted, and count(1)
  // gets a number where it needs a node set.
  for (const char* xpath : {"count(/a)", "/a[count(1)]"}) {
    EXPECT_THROW_TEXT(message.text(xpath), std::runtime_error,
                      StartsWith("XSL Exception reading xpath from context node : "));
  }
  EXPECT_EQ(message.text("/a/text()"), "t");
}

}  // namespace
}  // namespace Qirvo
