#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "AbstractFilter.h"
#include "Expectations.h"
#include "Files.h"
#include "FilterChain.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {

inline constexpr bool CLIENT = true;
inline constexpr bool SERVER = false;

inline std::string dataFile(const std::string& name) { return sourcePath("qirvo_base/test/filters/data/" + name); }

/// A FIN message, and what transfer.template.xml and transfer.xslt make of it.
inline std::string mt103(const std::string& reference) {
  return "{1:F01BANKBEBBAXXX0000000000}{4:\r\n:20:" + reference + "\r\n:32A:260102EUR100,00\r\n-}";
}
inline std::string transfer(const std::string& reference) {
  return "<Transfer><Id>" + reference + R"(</Id><Amt Ccy="EUR">100.00</Amt></Transfer>)";
}

inline WorkItem<ManagedBuffer> bufferWith(std::string_view bytes = {}) {
  WorkItem<ManagedBuffer> item{std::make_unique<ManagedBuffer>()};
  if (!bytes.empty()) item.get()->copyFrom(bytes);
  return item;
}

inline DocumentPtr parsed(std::string_view xml) { return DocumentPtr{XmlUtil::DeserializeFromString(xml)}; }

/// The document element as text.
inline std::string rootOf(const DocumentPtr& document) {
  return XmlUtil::SerializeNodeToString(document->getDocumentElement());
}

template <class Filter>
Filter configured(const NameValueCollection& properties) {
  Filter filter;
  for (const auto& [name, value] : properties.getData()) filter.addProperty(name, value);
  filter.Init();
  return filter;
}

using Link = std::pair<FilterType::FilterTypeEnum, NameValueCollection>;

inline FilterChain chainOf(std::initializer_list<Link> links) {
  FilterChain chain;
  for (const auto& [type, properties] : links) chain.AddFilter(type, &properties);
  return chain;
}

inline Link finTemplate() { return {FilterType::TEMPLATE, {{"Template", dataFile("transfer.template.xml")}}}; }
inline Link stylesheet(const std::string& name) { return {FilterType::XSLT, {{"XSLTFILE", dataFile(name)}}}; }

/// What the filter makes of the bytes, buffer to buffer.
inline std::string filtered(AbstractFilter& filter, std::string_view input, bool asClient,
                            NameValueCollection headers = {}) {
  const auto output = bufferWith();
  EXPECT_EQ(filter.ProcessMessage(bufferWith(input), output, headers, asClient), AbstractFilter::Completed);
  return output.get()->str();
}

}  // namespace Qirvo::Testing
