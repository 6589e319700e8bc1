#include "FilterChain.h"

#include <optional>

#include "Base64.h"
#include "FilterTesting.h"
#include "Sandbox.h"

namespace Qirvo::Testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using enum AbstractFilter::FilterMethod;
using enum FilterType::FilterTypeEnum;

std::string reportOf(FilterChain& chain, bool supportedOnly, bool showChains) {
  const std::size_t before = traceText().size();
  chain.Report(supportedOnly, showChains);
  return traceText().substr(before);
}

/// The methods that the report lists for the filters, or "" when the method has no plan.
std::string planOf(FilterChain& chain, AbstractFilter::FilterMethod method, bool asClient) {
  const std::string report = reportOf(chain, false, true);
  const std::size_t line = report.find("\t" + AbstractFilter::ToString(method), asClient ? 0 : report.find("SERVER"));
  if (report.substr(report.find(" : ", line)).starts_with(" : not supported")) return "";
  const std::size_t start = report.find(" : ", report.find(" filters\n", line)) + 3;
  return report.substr(start, report.find('\n', start) - start);
}

TEST(FilterChain, PlansToHandOverXmlWhereItCan) {
  const struct {
    std::vector<FilterType::FilterTypeEnum> types;
    AbstractFilter::FilterMethod method;
    bool asClient;
    const char* plan;
  } cases[] = {
      {{XSLT}, BufferToBuffer, CLIENT, "BufferToBuffer -> "},
      {{XSLT}, BufferToXml, CLIENT, ""},
      {{TEMPLATE, XSLT}, BufferToBuffer, CLIENT, "BufferToXml -> XmlToBuffer -> "},
      {{TEMPLATE, XSLT}, XmlToXml, CLIENT, ""},
      {{XSLT, TEMPLATE}, XmlToXml, SERVER, "XmlToBuffer -> BufferToXml -> "},
      {{TEMPLATE, SWIFTFORMAT}, BufferToBuffer, SERVER, "BufferToBuffer -> BufferToBuffer -> "},
      {{TEMPLATE, XSLT, P7M}, BufferToBuffer, SERVER, "BufferToXml -> XmlToXml -> XmlToBuffer -> "},
      {{TEMPLATE, XSLT, P7M}, BufferToBuffer, CLIENT, "BufferToXml -> XmlToBuffer -> BufferToBuffer -> "},
      {{TEMPLATE, ZIP}, BufferToXml, CLIENT, "BufferToXml -> XmlToXml -> "},
      // No filter offers what it does not carry out.
      {{ZIP}, BufferToXml, CLIENT, ""},
      {{BASE64}, BufferToBuffer, CLIENT, ""},
      // The first filter alone had no plan, and that is final.
      {{XSLT, TEMPLATE}, BufferToXml, CLIENT, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    FilterChain chain;
    for (const auto type : c.types) chain.AddFilter(type, nullptr);
    EXPECT_EQ(planOf(chain, c.method, c.asClient), c.plan);
    EXPECT_EQ(chain.isMethodSupported(c.method, c.asClient, false), *c.plan != '\0');
  }
}

TEST(FilterChain, RunsEachOfTheFourMethods) {
  NameValueCollection headers{{"SERVICE", "SAA_FIN"}, {"LAUKEY", "key"}};
  FilterChain signing = chainOf({finTemplate(), stylesheet("transfer.xslt"), {SWIFTFORMAT, {}}});
  FilterChain checking = chainOf({{SWIFTFORMAT, {}}, stylesheet("request.xslt")});
  const std::string message = filtered(signing, mt103("R1"), SERVER, headers);
  EXPECT_THAT(message, ::testing::StartsWith(transfer("R1") + "{S:{MDG:"));
  EXPECT_EQ(filtered(checking, message, CLIENT, headers), "<Request>R1</Request>");

  const DocumentPtr document = Dom::createDocument("root");
  chainOf({finTemplate(), {ZIP, {}}, stylesheet("transfer.xslt")})
      .ProcessMessage(bufferWith(mt103("R2")), document.get(), headers, CLIENT);
  EXPECT_EQ(rootOf(document), transfer("R2"));
  EXPECT_EQ(headers["XSLTOUTPUTFORMAT"], "OUTPUT_METHOD_XML");

  headers.Clear();
  chainOf({{BASE64, {{"XPATH", "//Id/text()"}}}, stylesheet("request.xslt")})
      .ProcessMessage(document.get(), headers, CLIENT);
  EXPECT_EQ(rootOf(document), "<Request>" + Base64::encode("R2") + "</Request>");

  const auto output = bufferWith("before");
  chainOf({stylesheet("request.xslt"), {SWIFTFORMAT, {}}})
      .ProcessMessage(parsed(transfer("R3")).get(), output, headers, SERVER);
  EXPECT_EQ(output.get()->view(), "<Request>R3</Request>");
}

TEST(FilterChain, TurnsABufferBackIntoTheCallersDocumentOnlyWhenXmlIsAskedFor) {
  const std::string message = "<a><b>x</b>" + mt103("R1") + "</a>";
  const Link toText{BASE64, {{"XPATH", "/a/b/text()"}}};
  NameValueCollection headers;

  const DocumentPtr document = parsed(message);
  chainOf({toText, finTemplate()}).ProcessMessage(document.get(), headers, CLIENT);
  EXPECT_THAT(rootOf(document), HasSubstr(R"(<Reference value="R1"/>)"));

  const DocumentPtr input = parsed(message);
  const auto output = bufferWith();
  chainOf({toText, finTemplate(), stylesheet("transfer.xslt")}).ProcessMessage(input.get(), output, headers, CLIENT);
  EXPECT_EQ(output.get()->view(), transfer("R1"));
  EXPECT_THAT(rootOf(input), Not(HasSubstr("Reference")));
}

TEST(FilterChain, PassesOnAFailureAndLeavesTheOutputAlone) {
  NameValueCollection headers;
  const auto output = bufferWith("before");
  FilterChain chain = chainOf({finTemplate(), stylesheet("transfer.xslt")});
  EXPECT_THROW_TEXT(chain.ProcessMessage(bufferWith("no FIN text"), output, headers, CLIENT), std::runtime_error,
                    "Template not matched. Document could not be parsed");
  EXPECT_EQ(output.get()->view(), "before");
  EXPECT_THROW_TEXT(chain.ProcessMessage(parsed("<a/>").get(), headers, CLIENT), FilterInvalidMethod,
                    "Method XmlToXml not supported.");
  EXPECT_THROW_TEXT(chain.ProcessMessage(WorkItem<ManagedBuffer>{}, output, headers, CLIENT), std::runtime_error,
                    "Item not created.");
  EXPECT_EQ(filtered(chain, mt103("R1"), CLIENT), transfer("R1"));

  FilterChain empty;
  EXPECT_TRUE(empty.isMethodSupported(BufferToBuffer, CLIENT, false));
  EXPECT_THROW_TEXT(filtered(empty, "x", CLIENT), std::logic_error,
                    "Fatal error : current filter is NULL ( no filters ? )");
}

TEST(FilterChain, StaysAsItWasWhenAFilterCannotBeAdded) {
  FilterChain chain;
  EXPECT_EQ(chain.AddFilter(ZIP, nullptr), 0);
  EXPECT_THROW_TEXT(chain.AddFilter(XSD, nullptr), std::runtime_error, "Unable to create filter [XSD]\n");
  EXPECT_THROW_TEXT(chain.AddFilter(CHAIN, nullptr), std::invalid_argument, "type");
  EXPECT_THROW_TEXT(chain.AddFilter(FilterType::FilterTypeEnum{10}, nullptr), std::invalid_argument, "type");
  EXPECT_THROW(chain.AddFilter(MQ, nullptr), std::logic_error);
  EXPECT_EQ(chain.AddFilter(XSLT, nullptr), 1);
  EXPECT_EQ(planOf(chain, XmlToXml, CLIENT), "XmlToXml -> XmlToXml -> ");
  EXPECT_THAT(reportOf(chain, true, false), AllOf(Not(HasSubstr(" : not supported")), Not(HasSubstr(" -> "))));
}

TEST(FilterChain, GivesAFilterItsPropertiesAndKeepsSecretsOutOfTheTrace) {
  FilterChain chain = chainOf({{ZIP,
                                {{"Name", "first"},
                                 {"Name", "second"},
                                 {"P7MCertPasswd", "hush1"},
                                 {"SSLCertPasswd", "hush2"},
                                 {"LAUKEY", "hush3"},
                                 {"MQURI", "tcp://user:hush4@broker:61616?password=hush5"}}}});
  EXPECT_EQ(chain[0]->getProperties()["Name"], "second");
  EXPECT_EQ(chain[0]->getProperties()["LAUKEY"], "hush3");
  EXPECT_THAT(traceText(),
              AllOf(HasSubstr("Key : [Name] Value : [second]"), HasSubstr("broker:61616"), Not(HasSubstr("hush"))));
}

TEST(FilterChain, ACopySharesTheFiltersAndOutlivesItsSource) {
  std::optional<FilterChain> source = chainOf({finTemplate(), stylesheet("transfer.xslt")});
  FilterChain copy;
  copy = *source;
  EXPECT_EQ(copy[1], (*source)[1]);
  source.reset();
  EXPECT_EQ(filtered(copy, mt103("R1"), SERVER), transfer("R1"));
}

}  // namespace
}  // namespace Qirvo::Testing
