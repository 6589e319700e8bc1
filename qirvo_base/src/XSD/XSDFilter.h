#pragma once

#include <string>
#include <string_view>

#include "AbstractFilter.h"
#include "BaseExport.h"
#include "XSD/XSDValidationException.h"

namespace Qirvo {

/// Validates a message against the configured XML Schema, and against nothing that the message names or carries.
/// Each thread keeps the schemas it has loaded; an edit to a schema's files counts from the next message.
///
/// A message that is malformed or invalid, and a schema that cannot be used, throw XSDValidationException and leave
/// the caller's document as it was.
class QIRVO_BASE_API XSDFilter : public AbstractFilter {
 public:
  /// The schema file, and its target namespace if it has one. Here a property wins over a header.
  static inline const std::string XSDFILE = "XSDFILE";
  static inline const std::string XSDNAMESPACE = "XSDNAMESPACE";

  XSDFilter() : AbstractFilter(FilterType::XSD) {}

  using AbstractFilter::ProcessMessage;
  /// The document's root is replaced by the validated copy, whose white space is as the schema prescribes.
  FilterResult ProcessMessage(xercesc::DOMDocument* document, NameValueCollection& headers, bool asClient) override;
  /// Validates a zero-terminated text. The document, unless it is null, gets the validated root.
  FilterResult ProcessMessage(const unsigned char* buffer, xercesc::DOMDocument* document, NameValueCollection& headers,
                              bool asClient);

  bool isMethodSupported(FilterMethod method, bool /*asClient*/) override { return method == XmlToXml; }
  bool canLogPayload() override { return true; }

 private:
  void ValidateProperties(const NameValueCollection& headers);
  void validate(std::string_view text, xercesc::DOMDocument* document) const;

  std::string m_XSDFile;
  std::string m_XSDNamespace;
};

}  // namespace Qirvo
