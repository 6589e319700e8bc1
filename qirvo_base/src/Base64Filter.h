#pragma once

#include <string>
#include <string_view>

#include "AbstractFilter.h"

namespace Qirvo {

/// Replaces one node of a document by its Base64 form (client side) or by the text that it decodes to (server side).
/// Decoding throws std::invalid_argument for what is not Base64 and std::runtime_error when the result is no XML text.
class QIRVO_BASE_API Base64Filter : public AbstractFilter {
 public:
  /// Property: selects the node. The document, its document element and an attribute give way to an element "root".
  static inline const std::string XPATH = "XPATH";
  /// Property: with "yes" the node stays, and the result goes into a new element beside it.
  static inline const std::string KEEP_ORIGINAL = "KeepOriginal";
  /// Property: that element's name; by default "Encoded_" and the name of its parent.
  static inline const std::string ENCODED_NODE_NAME = "EncodedNodeName";

  Base64Filter() : AbstractFilter(FilterType::BASE64) {}

  using AbstractFilter::ProcessMessage;
  /// Throws AppException when the XPath selects nothing.
  FilterResult ProcessMessage(xercesc::DOMDocument* document, NameValueCollection& headers, bool asClient) override;
  /// Changes the input document too.
  FilterResult ProcessMessage(const xercesc::DOMDocument* input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  /// Without an XPath the whole buffer, which then need not be XML, becomes the text of an element "root".
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, xercesc::DOMDocument* output, NameValueCollection& headers,
                              bool asClient) override;

  bool isMethodSupported(FilterMethod method, bool /*asClient*/) override { return method != BufferToBuffer; }
  bool canLogPayload() override { return true; }

 private:
  bool keepsOriginal() const { return getProperties()[KEEP_ORIGINAL] == "yes"; }
  void convertNode(xercesc::DOMDocument& document, const std::string& xpath, bool encode) const;
  void convertBytes(std::string_view bytes, xercesc::DOMDocument& output, bool encode) const;
  xercesc::DOMNode& appendEncodedElement(xercesc::DOMNode& parent) const;
};

}  // namespace Qirvo
