#pragma once

#include <string>
#include <utility>

#include "BaseExport.h"
#include "BatchManager/Evaluators/BatchItemEval.h"

namespace Qirvo {

/// An FI302, FI501, FI502 or FI901 is a batch of its own, without an id.
class QIRVO_BASE_API BatchItemGSRSEval : public BatchItemEval {
 public:
  explicit BatchItemGSRSEval(std::string messageType) : m_MessageType(std::move(messageType)) {}

  int getSequence() override { return 0; }
  std::string getBatchId() override { return {}; }
  bool isLast() override { return true; }

 private:
  std::string m_MessageType;
};

}  // namespace Qirvo
