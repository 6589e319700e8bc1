/*
 * Runs XSDFilter over small messages against schemas that the tests write into a temporary folder.
 * The fixture writes one schema, puts its path in the XSDFILE header and reduces an outcome to
 * text: verdict gives valid or the reason carried by XSDValidationException. One filter serves a
 * whole test, so verdicts taken in a row also show whether an earlier message, a kept schema or a
 * changed file affects a later one.
 */
#include "XSD/XSDFilter.h"

#include "Expectations.h"
#include "Sandbox.h"
#include "TemporaryFolder.h"
#include "ThisThread.h"
#include "Waiting.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

constexpr char XSI[] = " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' ";

struct XSDFilterTest : testing::Test {
  std::string schema(const std::string& name, const std::string& content, const std::string& attributes = {}) const {
    return folder.write(
        name, "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' " + attributes + ">" + content + "</xs:schema>");
  }

  /// Why the text is invalid, or "valid".
  std::string verdict(const std::string& text) {
    // Only XSDValidationException is turned into a reason. Anything else, such as the
    // invalid_argument for a missing parameter, leaves verdict and fails a test that does not
    // expect it.
    try {
      filter.ProcessMessage(reinterpret_cast<const unsigned char*>(text.c_str()), nullptr, headers, true);
      return "valid";
    } catch (const XSDValidationException& error) {
      return error.getAdditionalInfo("Invalid_reason");
    }
  }

  // The members depend on each other in this order: the folder must exist before schema writes
  // into it, and amountSchema before headers takes its path.
  Testing::TemporaryFolder folder;
  XSDFilter filter;
  const std::string amountSchema = schema("an amount.xsd", "<xs:element name='Amt' type='xs:decimal'/>");
  NameValueCollection headers{{"XSDFILE", amountSchema}};
};

TEST_F(XSDFilterTest, AValidDocumentGetsTheValidatedRoot) {
  const DocumentPtr document{
      XmlUtil::DeserializeFromString("<?xml version='1.0' encoding='ISO-8859-1'?><Amt> 12.5 </Amt>")};
  // Validation writes back the normalised value: xs:decimal collapses white space, so 12.5 loses
  // its blanks, and the declared ISO-8859-1 gives way to UTF-8.
  EXPECT_EQ(filter.ProcessMessage(document.get(), headers, true), AbstractFilter::Completed);
  EXPECT_EQ(XmlUtil::SerializeNodeToString(document->getDocumentElement()), "<Amt>12.5</Amt>");
  EXPECT_EQ(XmlUtil::XMLChtoString(document->getXmlEncoding()), "UTF-8");
}

TEST_F(XSDFilterTest, AnInvalidDocumentIsAnEventAndStaysAsItWas) {
  const DocumentPtr document{XmlUtil::DeserializeFromString("<Amt> ten </Amt>")};
  const std::string systemId = "XMLForValidate.id," + ThisThread::Id();
  EXPECT_THROW_TEXT(filter.ProcessMessage(document.get(), headers, true), XSDValidationException,
                    "Message [" + systemId + "] not valid to schema [" + amountSchema + "]");
  EXPECT_EQ(Dom::text(*document), " ten ");

  for (const char* text : {"<Amt>ten</Amt>", "<Other/>", "<Amt>1", ""}) {
    EXPECT_THAT(verdict(text), AllOf(StartsWith("File/buffer : " + systemId), Not(HasSubstr("last error")))) << text;
    // A valid message after each bad one shows that a failed parse, even of an unfinished or empty
    // text, does not spoil the next.
    EXPECT_EQ(verdict("<Amt>1</Amt>"), "valid");
  }
}

TEST_F(XSDFilterTest, AnXml11MessageDoesNotChangeHowTheNextIsRead) {
  // U+0085 is white space only in XML 1.1.
  const std::string undeclared = "<Amt>1\u0085</Amt>";
  EXPECT_EQ(verdict("<?xml version='1.1'?>" + undeclared), "valid");
  // The order matters: this text is read right after the 1.1 message, so a version left over from
  // it would make it valid.
  EXPECT_NE(verdict(undeclared), "valid");
  EXPECT_EQ(verdict("<Amt>1</Amt>"), "valid");
}

TEST_F(XSDFilterTest, PropertiesWinOverHeaders) {
  filter.addProperty("XSDFILE", schema("n.xsd", "<xs:element name='N'/>", "targetNamespace='urn:n'"));
  headers.Add("XSDNAMESPACE", "urn:other");
  // The property picks n.xsd over the header's amount schema, but the namespace still comes from
  // the header, and urn:other does not match the schema's urn:n.
  EXPECT_THAT(verdict("<N xmlns='urn:n'/>"), StartsWith("The target namespace of the schema is [urn:n]"));
  filter.addProperty("XSDNAMESPACE", "urn:n");
  EXPECT_EQ(verdict("<N xmlns='urn:n'/>"), "valid");
  EXPECT_NE(verdict("<N/>"), "valid");

  filter = {};
  headers = {};
  EXPECT_THROW_TEXT(verdict("<N/>"), std::invalid_argument, "Required parameter missing : XSDFILE");
}

TEST_F(XSDFilterTest, NothingPassesASchemaThatCannotBeUsed) {
  for (const std::string& file :
       {folder / "missing.xsd", folder.write("text.xsd", "no XML"), folder.write("other.xsd", "<Amt/>"),
        schema("wrong.xsd", "<xs:element name='Amt' type='unknown'/>")}) {
    headers = {{"XSDFILE", file}};
    EXPECT_NE(verdict("<Amt>1</Amt>"), "valid") << file;
  }
}

TEST_F(XSDFilterTest, AMessageCannotBringItsOwnRules) {
  // Amt has no type in this schema, so it would let ten through if the message's location hint
  // were followed.
  const std::string lax = schema("lax.xsd", "<xs:element name='Amt'/><xs:element name='Own'/>");
  const std::string foreign = schema("foreign.xsd", "<xs:element name='Own'/>", "targetNamespace='urn:own'");
  // The file holds 1, itself a valid amount, so the refusal of the last message below is due to
  // the entity and not to its value.
  const std::string one = folder.write("one.txt", "1");
  const std::string xs = " xmlns:xs='http://www.w3.org/2001/XMLSchema' ";
  for (const std::string& text : std::initializer_list<std::string>{
           std::string{"<Amt"} + XSI + "xsi:noNamespaceSchemaLocation='" + lax + "'>ten</Amt>",
           std::string{"<Own"} + XSI + "xsi:noNamespaceSchemaLocation='" + lax + "'/>",
           std::string{"<Own xmlns='urn:own'"} + XSI + "xsi:schemaLocation='urn:own " + foreign + "'/>",
           "<Own" + xs + XSI + "xsi:type='xs:anyType'/>", "<Own" + xs + XSI + "xsi:type='xs:string'/>",
           "<Own xmlns='urn:own'" + xs + XSI + "xsi:type='xs:string'/>",
           "<Amt" + xs + XSI + "xsi:type='xs:string'>ten</Amt>", "<!DOCTYPE Own [<!ELEMENT Own ANY>]><Own/>",
           "<!DOCTYPE Amt [<!ELEMENT Amt ANY>]><Amt>ten</Amt>",
           "<!DOCTYPE Amt [<!ENTITY e SYSTEM '" + one + "'>]><Amt>&e;</Amt>"}) {
    EXPECT_NE(verdict(text), "valid") << text;
  }
  EXPECT_EQ(verdict(std::string{"<Amt"} + XSI + "xsi:noNamespaceSchemaLocation='elsewhere.xsd'>1</Amt>"), "valid");
}

TEST_F(XSDFilterTest, KeepsASchemaUntilOneOfItsFilesChanges) {
  const auto allow = [&](const std::string& code) {
    schema("codes.xsd", "<xs:simpleType name='Code'><xs:restriction base='xs:string'><xs:pattern value='" + code +
                            "'/></xs:restriction></xs:simpleType>");
  };
  const auto declare = [&](const std::string& name) {
    return schema("main.xsd", "<xs:include schemaLocation='codes.xsd'/><xs:element name='" + name + "' type='Code'/>");
  };
  const auto passesWithoutLoading = [&](const std::string& text) {
    return Testing::eventually([&] {
      // If nothing was loaded, the last position of the phrase in the trace stays the same. The
      // text must be valid on each try, while the loads may take a few tries to stop.
      const std::size_t lastLoad = Testing::traceText().rfind("Loading schema");
      EXPECT_EQ(verdict(text), "valid");
      return Testing::traceText().rfind("Loading schema") == lastLoad;
    });
  };
  headers = {{"XSDFILE", declare("A")}};
  allow("EUR");
  EXPECT_TRUE(passesWithoutLoading("<A>EUR</A>"));
  // Only the included file changes, and to the same length, so neither the main file nor a file
  // size would reveal it.
  allow("USD");
  EXPECT_NE(verdict("<A>EUR</A>"), "valid");
  EXPECT_TRUE(passesWithoutLoading("<A>USD</A>"));
  declare("B");
  EXPECT_EQ(verdict("<B>USD</B>"), "valid");
  declare("C");
  EXPECT_EQ(verdict("<C>USD</C>"), "valid");
}

}  // namespace
}  // namespace Qirvo
