#include "AbstractFilter.h"

#include "Expectations.h"

namespace Qirvo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

struct BareFilter : AbstractFilter {
  BareFilter() : AbstractFilter(FilterType::XSLT) {}

  using AbstractFilter::findSetting;
  using AbstractFilter::required;
  using AbstractFilter::setting;
};

TEST(AbstractFilter, RefusesWhatAFilterDoesNotOverride) {
  BareFilter filter;
  NameValueCollection headers;
  xercesc::DOMDocument* document = nullptr;
  const WorkItem<ManagedBuffer> buffer;
  unsigned char* bytes = nullptr;

  EXPECT_THROW_TEXT(filter.ProcessMessage(document, headers, true), FilterInvalidMethod,
                    "Method XmlToXml not supported.");
  EXPECT_THROW_TEXT(filter.ProcessMessage(document, buffer, headers, true), FilterInvalidMethod,
                    "Method XmlToBuffer not supported.");
  EXPECT_THROW_TEXT(filter.ProcessMessage(document, &bytes, headers, true), FilterInvalidMethod,
                    "Method XmlToBuffer not supported.");
  EXPECT_THROW_TEXT(filter.ProcessMessage(buffer, document, headers, true), FilterInvalidMethod,
                    "Method BufferToXml not supported.");
  EXPECT_THROW_TEXT(filter.ProcessMessage(buffer, buffer, headers, true), FilterInvalidMethod,
                    "Method BufferToBuffer not supported.");
  EXPECT_THROW_TEXT(filter.ProcessMessage(buffer, &bytes, headers, true), FilterInvalidMethod,
                    "Method BufferToBuffer not supported.");
  EXPECT_THROW_TEXT(filter.isBatch(), std::logic_error, "[isBatch] is not implemented by this filter type [XSLT]");
  EXPECT_THROW_TEXT(filter.canLogPayload(), std::logic_error, HasSubstr("You must override"));
}

TEST(AbstractFilter, KeepsTheLastValueOfAPropertyAtTheEnd) {
  BareFilter filter;
  filter.addProperty("A", "1");
  filter.addProperty("B", "2");
  filter.addProperty("A", "3");
  EXPECT_THAT(filter.getProperties().getData(), ElementsAre(Pair("B", "2"), Pair("A", "3")));
}

TEST(AbstractFilter, LooksInTheHeadersBeforeTheProperties) {
  BareFilter filter;
  filter.addProperty("Queue", "property");
  EXPECT_EQ(filter.setting({{"Queue", ""}}, "Queue"), "");
  EXPECT_EQ(filter.setting({}, "Queue"), "property");
  EXPECT_THROW_TEXT(BareFilter::required(filter.findSetting({}, "Manager"), "MANAGER"), std::invalid_argument,
                    "Required parameter missing : MANAGER");
}

TEST(FilterType, NamesEachKindExactly) {
  int value = 0;
  for (const char* name : {"MQ", "XSLT", "XSD", "BASE64", "TEMPLATE", "SSL", "CHAIN", "P7M", "ZIP", "SWIFTFORMAT"}) {
    EXPECT_EQ(FilterType::Parse(name), value++);
    EXPECT_EQ(FilterType::ToString(FilterType::Parse(name)), name);
  }
  EXPECT_THROW_TEXT(FilterType::Parse("xslt"), std::invalid_argument, "type");
  EXPECT_THROW_TEXT(FilterType::ToString(FilterType::FilterTypeEnum{10}), std::invalid_argument, "type");
  EXPECT_THROW_TEXT(AbstractFilter::ToString(AbstractFilter::FilterMethod{4}), std::invalid_argument,
                    "Filter method [4] is unknonwn");
}

}  // namespace
}  // namespace Qirvo
