#pragma once

#include <stdexcept>
#include <string>

#include "DataParameterBase.h"
#include "OwningVector.h"

namespace Qirvo {

/// The arguments of a statement, in the order of its placeholders. Owns them.
class ParametersVector : public OwningVector<DataParameterBase> {
 public:
  /// Writes nothing: the values are customer data.
  void Dump() const {}

  /// Throws std::invalid_argument, as "Parameter [2] is null" with places counted from 1, for the first null entry.
  void refuseNullEntries() const {
    for (std::size_t place = 1; place <= size(); ++place) {
      if (!(*this)[place - 1]) throw std::invalid_argument("Parameter [" + std::to_string(place) + "] is null");
    }
  }
};

}  // namespace Qirvo
