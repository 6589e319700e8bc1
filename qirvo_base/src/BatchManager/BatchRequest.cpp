#include "BatchManager/BatchRequest.h"

#include <stdexcept>

#include "NameTable.h"

namespace Qirvo {

BatchRequest::OrderType BatchRequest::Parse(const std::string& text) {
  static constexpr Named<OrderType> ORDERS[] = {{None, "None"}, {Sequence, "Sequence"}};
  if (const auto order = valueOf(ORDERS, text)) return *order;
  throw std::invalid_argument("Invalid argument : order");
}

const BatchRequestTransform& BatchRequest::GetTransform() const {
  if (m_Transforms.empty()) throw std::runtime_error("No transforms defined for this request");
  return m_Transforms.front();
}

}  // namespace Qirvo
