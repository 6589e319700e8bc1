#pragma once

#include "BaseExport.h"
#include "BatchManager/Evaluators/BatchItemStatementEval.h"

namespace Qirvo {

/// A page of an MT940, numbered in tag 28C or 28. One without a page number throws std::runtime_error.
class QIRVO_BASE_API BatchItemMT940Eval : public BatchItemStatementEval {
 public:
  BatchItemMT940Eval()
      : BatchItemStatementEval(
            {.name = "MT940",
             .numberPath = "/smt:MT940/smt:MessageText/child::*[self::smt:tag28C or self::smt:tag28]/@tagValue",
             .closingBalancePath = "/smt:MT940/smt:MessageText/smt:tag62F/@tagValue",
             .needsPageNumber = true}) {}
};

}  // namespace Qirvo
