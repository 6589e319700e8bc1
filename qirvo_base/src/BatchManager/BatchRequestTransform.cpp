#include "BatchManager/BatchRequestTransform.h"

#include <stdexcept>

#include "NameTable.h"

namespace Qirvo {

BatchRequestTransform::TransformType BatchRequestTransform::Parse(const std::string& text) {
  static constexpr Named<TransformType> TYPES[] = {{SingleTemplate, "single-template"}, {Batch, "batch"}};
  if (const auto type = valueOf(TYPES, text)) return *type;
  throw std::invalid_argument("transformType");
}

}  // namespace Qirvo
