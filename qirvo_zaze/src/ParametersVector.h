#pragma once

#include "DataParameterBase.h"
#include "OwningVector.h"

namespace Qirvo {

/// The arguments of a statement, in the order of its placeholders. Owns them.
class ParametersVector : public OwningVector<DataParameterBase> {
 public:
  /// Writes nothing: the values are customer data.
  void Dump() const {}
};

}  // namespace Qirvo
