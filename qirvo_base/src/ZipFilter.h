#pragma once

#include "AbstractFilter.h"

namespace Qirvo {

/// Compresses nothing and changes nothing. It lets a connector that is configured with the type "ZIP" run.
class QIRVO_BASE_API ZipFilter : public AbstractFilter {
 public:
  ZipFilter() : AbstractFilter(FilterType::ZIP) {}

  using AbstractFilter::ProcessMessage;
  /// Throws std::runtime_error when the document could not be written as XML.
  FilterResult ProcessMessage(xercesc::DOMDocument* document, NameValueCollection& headers, bool asClient) override;
  /// Leaves the output alone, and so is not offered to a chain.
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  FilterResult ProcessMessage(unsigned char* /*input*/, xercesc::DOMDocument* /*output*/,
                              NameValueCollection& /*headers*/, bool /*asClient*/) {
    return Completed;
  }

  bool isMethodSupported(FilterMethod method, bool /*asClient*/) override { return method == XmlToXml; }
  bool canLogPayload() override { return true; }
};

}  // namespace Qirvo
