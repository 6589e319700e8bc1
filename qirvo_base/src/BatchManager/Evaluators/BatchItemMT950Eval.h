#pragma once

#include "BaseExport.h"
#include "BatchManager/Evaluators/BatchItemStatementEval.h"

namespace Qirvo {

/// A page of an MT950, numbered in tag 28C. One without a page number is a whole statement.
class QIRVO_BASE_API BatchItemMT950Eval : public BatchItemStatementEval {
 public:
  BatchItemMT950Eval()
      : BatchItemStatementEval({.name = "MT950",
                                .numberPath = "/smt:MT950/smt:MessageText/smt:tag28C/@tagValue",
                                .closingBalancePath = "/smt:MT950/smt:MessageText/smt:tag62F/@tagValue",
                                .needsPageNumber = false}) {}
};

}  // namespace Qirvo
