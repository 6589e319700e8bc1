#pragma once

#include <string>

#include "AbstractFilter.h"
#include "BaseExport.h"

namespace Qirvo {

/// Turns flat text into XML by a template. The result is "Original", the input in Base64, and "Transformed", what the
/// template made of it. Several threads may use one filter while its properties stay as they are.
class QIRVO_BASE_API TemplateTransformFilter : public AbstractFilter {
 public:
  /// The property that names the template file, which must have ".template.xml" in its name.
  static inline const std::string TEMPLATE_FILE = "Template";

  TemplateTransformFilter() : AbstractFilter(FilterType::TEMPLATE) {}

  using AbstractFilter::ProcessMessage;
  /// Appends the two to the document element. Throws std::runtime_error when the text does not match, and may then
  /// leave part of them there.
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, xercesc::DOMDocument* output, NameValueCollection& headers,
                              bool asClient) override;
  /// Writes a document that has the two in an element "root".
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;

  bool isMethodSupported(FilterMethod method, bool /*asClient*/) override {
    return method == BufferToXml || method == BufferToBuffer;
  }
  bool canLogPayload() override { return true; }

 private:
  /// The name of the template file.
  std::string ValidateProperties() const;
};

}  // namespace Qirvo
