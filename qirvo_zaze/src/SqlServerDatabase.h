#pragma once

#include <string>

#include "ODBCDatabase.h"

namespace Qirvo {

/// After its first transaction a connection stays in manual-commit mode: a statement outside a transaction is
/// committed, or rolled back, by the next EndTransaction.
class QIRVO_ZAZE_API SqlServerDatabase : public ODBCDatabase {
 public:
  SqlServerDatabase();

 private:
  std::string callFormating(const std::string& procedureName, const ParametersVector& parameters) override;
};

}  // namespace Qirvo
