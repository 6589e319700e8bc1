#pragma once

#include <string>

#include "AbstractFilter.h"

namespace Qirvo {

/// The local authentication (LAU) of messages exchanged with SAA. The server side signs a message, and refuses a FIN
/// text that holds a trailer block ("{S:") already; the client side checks and unwraps one. Either side throws
/// std::runtime_error, leaving the output alone, for what it refuses.
/// A message for a service other than SAA_FIN and SAA_FILEACT passes unchanged. Thread-safe.
class QIRVO_BASE_API SwiftFormatFilter : public AbstractFilter {
 public:
  /// Headers.
  static inline const std::string SERVICE_KEY = "SERVICE";
  static inline const std::string LAU_KEY = "LAUKEY";
  /// Services.
  static inline const std::string SAA_FIN = "SAA_FIN";
  static inline const std::string SAA_FILEACT = "SAA_FILEACT";
  static inline const std::string SAE = "SAE";

  SwiftFormatFilter() : AbstractFilter(FilterType::SWIFTFORMAT) {}

  using AbstractFilter::ProcessMessage;
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  FilterResult ProcessMessage(unsigned char* /*input*/, xercesc::DOMDocument* /*output*/,
                              NameValueCollection& /*headers*/, bool /*asClient*/) {
    throw FilterInvalidMethod(BufferToXml);
  }

  bool isMethodSupported(FilterMethod method, bool /*asClient*/) override { return method == BufferToBuffer; }
  bool canLogPayload() override { return false; }
};

}  // namespace Qirvo
