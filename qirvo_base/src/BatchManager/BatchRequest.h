#pragma once

#include <string>
#include <utility>
#include <vector>

#include "BaseExport.h"
#include "BatchManager/BatchRequestTransform.h"

namespace Qirvo {

/// What the batch configuration says about one storage.
class QIRVO_BASE_API BatchRequest {
 public:
  enum OrderType : int { None = 0, Sequence = 1 };

  BatchRequest(std::string messageType, OrderType order, std::string storage)
      : m_MessageType(std::move(messageType)), m_Order(order), m_Storage(std::move(storage)) {}

  /// Reads "None" or "Sequence". Throws std::invalid_argument on any other text.
  static OrderType Parse(const std::string& text);

  std::string getMessageType() const { return m_MessageType; }
  OrderType getOrder() const { return m_Order; }
  std::string getStorage() const { return m_Storage; }

  void AddTransform(const BatchRequestTransform& transform) { m_Transforms.push_back(transform); }
  /// The first one added. Throws std::runtime_error when there is none.
  const BatchRequestTransform& GetTransform() const;

 private:
  std::vector<BatchRequestTransform> m_Transforms;
  std::string m_MessageType;
  OrderType m_Order;
  std::string m_Storage;
};

}  // namespace Qirvo
