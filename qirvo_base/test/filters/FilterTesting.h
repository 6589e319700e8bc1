#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "AbstractFilter.h"
#include "Expectations.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {

inline constexpr bool CLIENT = true;
inline constexpr bool SERVER = false;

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

/// What the filter makes of the bytes, buffer to buffer.
inline std::string filtered(AbstractFilter& filter, std::string_view input, bool asClient,
                            NameValueCollection headers = {}) {
  const auto output = bufferWith();
  EXPECT_EQ(filter.ProcessMessage(bufferWith(input), output, headers, asClient), AbstractFilter::Completed);
  return output.get()->str();
}

}  // namespace Qirvo::Testing
