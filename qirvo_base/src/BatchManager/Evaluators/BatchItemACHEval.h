#pragma once

#include "BaseExport.h"
#include "BatchManager/Evaluators/BatchItemEval.h"

namespace Qirvo {

/// Every ACH item has the sequence 0. No message type chooses this evaluator; a caller installs it.
class QIRVO_BASE_API BatchItemACHEval : public BatchItemEval {
 public:
  int getSequence() override { return 0; }
};

}  // namespace Qirvo
