#include "Routing/CorrelationOptions.h"

#include <stdexcept>

#include "NameTable.h"

using namespace Qirvo;

namespace {

using Options = CorrelationOptions;

constexpr Named<Options::SAAACKMethod> SAA_METHODS[] = {
    {Options::SAA_MQID, "MQID"}, {Options::SAA_TRN, "TRN"}, {Options::SAA_CORRELID, "CORRELID"}};
constexpr Named<Options::SwiftACKMethod> SWIFT_METHODS[] = {
    {Options::SWIFT_MQID, "MQID"}, {Options::SWIFT_TRN, "TRN"}, {Options::SWIFT_CORRELID, "CORRELID"}};
constexpr Named<Options::TFDACKMethod> TFD_METHODS[] = {
    {Options::TFD_MQID, "MQID"}, {Options::TFD_MIR, "MIR"}, {Options::TFD_CORRELID, "CORRELID"}};

std::string required(std::optional<std::string_view> name, const char* failure) {
  if (!name) throw std::invalid_argument(failure);
  return std::string{*name};
}

}  // namespace

std::string CorrelationOptions::ToString(SAAACKMethod method) {
  return required(nameOf(SAA_METHODS, method), "SAA ACK method is invalid");
}

std::string CorrelationOptions::ToString(SwiftACKMethod method) {
  return required(nameOf(SWIFT_METHODS, method), "SWIFT ACK method is invalid");
}

std::string CorrelationOptions::ToString(TFDACKMethod method) {
  return required(nameOf(TFD_METHODS, method), "TFD ACK method is invalid");
}

CorrelationOptions::SAAACKMethod CorrelationOptions::ParseSAAACKMethod(std::string_view name) {
  return valueOf(SAA_METHODS, name).value_or(SAA_MQID);
}

CorrelationOptions::SwiftACKMethod CorrelationOptions::ParseSwiftACKMethod(std::string_view name) {
  return valueOf(SWIFT_METHODS, name).value_or(SWIFT_MQID);
}

CorrelationOptions::TFDACKMethod CorrelationOptions::ParseTFDACKMethod(std::string_view name) {
  return valueOf(TFD_METHODS, name).value_or(TFD_MIR);
}
