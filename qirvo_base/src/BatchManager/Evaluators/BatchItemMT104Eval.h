#pragma once

#include "BaseExport.h"
#include "BatchManager/Evaluators/BatchItemEval.h"

namespace Qirvo {

/// Every MT104 has the sequence 5, whatever its document holds.
class QIRVO_BASE_API BatchItemMT104Eval : public BatchItemEval {
 public:
  int getSequence() override { return 5; }
};

}  // namespace Qirvo
