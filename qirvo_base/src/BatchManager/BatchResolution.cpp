#include "BatchManager/BatchResolution.h"

#include <stdexcept>

#include "NameTable.h"

namespace Qirvo {

std::string BatchResolution::ToString(BatchAction action) {
  static constexpr Named<BatchAction> ACTIONS[] = {{Release, "Release"}, {Hold, "Hold"}};
  if (const auto name = nameOf(ACTIONS, action)) return std::string{*name};
  throw std::invalid_argument("Invalid argument : action");
}

}  // namespace Qirvo
