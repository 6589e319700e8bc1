#pragma once

#include <memory>
#include <string>

#include "TemporaryFolder.h"
#include "Xslt/XSLTFilter.h"

namespace Qirvo::Testing {

inline WorkItem<ManagedBuffer> bufferWith(std::string_view bytes) {
  auto buffer = std::make_unique<ManagedBuffer>();
  buffer->copyFrom(bytes);
  return WorkItem<ManagedBuffer>{std::move(buffer)};
}

/// What the filter makes of the bytes, from buffer to buffer.
inline std::string filtered(AbstractFilter& filter, std::string_view bytes, NameValueCollection headers = {}) {
  const auto output = bufferWith("untouched");
  filter.ProcessMessage(bufferWith(bytes), output, headers, true);
  return output.get()->str();
}

/// Stylesheet files for one test, in which "q" is the prefix of the extension functions.
class Stylesheets {
 public:
  static constexpr char TEXT[] = "<xsl:output method='text'/>";

  /// Writes a stylesheet with one template, for the document, and returns the header that names it.
  NameValueCollection::Pair add(const std::string& body, const std::string& declarations = TEXT) {
    return {XSLTFilter::XSLTFILE,
            folder.write("style sheet " + std::to_string(++m_Count) + ".xslt",
                         "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                         "xmlns:q='urn:qirvo:xslt-extensions' exclude-result-prefixes='q'>" +
                             declarations + "<xsl:template match='/'>" + body + "</xsl:template></xsl:stylesheet>")};
  }

  /// The value of the XPath expression in a transformation of the message.
  std::string valueOf(const std::string& expression, std::string_view message = "<m/>") {
    XSLTFilter filter;
    return filtered(filter, message, {add("<xsl:value-of select=\"" + expression + "\"/>")});
  }

  TemporaryFolder folder;

 private:
  int m_Count = 0;
};

}  // namespace Qirvo::Testing
