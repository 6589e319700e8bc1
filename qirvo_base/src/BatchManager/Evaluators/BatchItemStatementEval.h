#pragma once

#include <string>

#include "BaseExport.h"
#include "BatchManager/Evaluators/BatchItemEval.h"

namespace Qirvo {

/// An account statement is a batch of pages. Each is numbered "statement/page", and the last has the closing balance.
class QIRVO_BASE_API BatchItemStatementEval : public BatchItemEval {
 public:
  void setDocument(xalanc::XalanDocument* document) override;

  int getSequence() override { return m_Sequence; }
  std::string getBatchId() override { return m_BatchId; }
  bool isLast() override { return m_Last; }

 protected:
  struct Format {
    const char* name;
    const char* numberPath;
    const char* closingBalancePath;
    bool needsPageNumber;
  };

  explicit BatchItemStatementEval(const Format& format) : m_Format(format) {}

 private:
  void takeAsWholeStatement(const std::string& number);

  Format m_Format;
  int m_Sequence = 0;
  std::string m_BatchId;
  bool m_Last = true;
};

}  // namespace Qirvo
