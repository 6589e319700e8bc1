#pragma once

#include <string>
#include <string_view>

#include "BaseExport.h"

/// By which identifier an acknowledgement finds its original message, for each channel that sends acknowledgements.
class QIRVO_BASE_API CorrelationOptions {
 public:
  enum SAAACKMethod : int { SAA_MQID = 100, SAA_TRN = 101, SAA_CORRELID = 102 };
  enum SwiftACKMethod : int { SWIFT_MQID = 150, SWIFT_TRN = 151, SWIFT_CORRELID = 152 };
  enum TFDACKMethod : int { TFD_MQID = 200, TFD_MIR = 201, TFD_CORRELID = 202 };

  /// These throw std::invalid_argument for a value that has no name.
  static std::string ToString(SAAACKMethod method);
  static std::string ToString(SwiftACKMethod method);
  static std::string ToString(TFDACKMethod method);

  /// A text that is not exactly a method's name selects the channel's default: MQID, or MIR for TFD.
  static SAAACKMethod ParseSAAACKMethod(std::string_view name);
  static SwiftACKMethod ParseSwiftACKMethod(std::string_view name);
  static TFDACKMethod ParseTFDACKMethod(std::string_view name);
};
