#pragma once

#include <string_view>

namespace Qirvo {

/// Each fuzzer defines this. It catches the exceptions by which bad input is refused; any other is a finding.
/// The XML parser is initialised and trace output is off.
void fuzz(std::string_view input);

}  // namespace Qirvo
