#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ODBCDatabase.h"

namespace Qirvo {

/// Stored procedures are functions here. They can take arrays, and one that returns a ref cursor yields its rows.
class QIRVO_ZAZE_API PostgresDatabase : public ODBCDatabase {
 public:
  PostgresDatabase();

 private:
  std::string callFormating(const std::string& procedureName, const ParametersVector& parameters) override;
  std::unique_ptr<DataSet> innerExecuteCommand(DataCommand command, const ParametersVector& parameters, bool holdCursor,
                                               unsigned int fetchRows) override;

  /// The result of the call or, where that names a ref cursor, the cursor's rows: all of them, or up to fetchRows.
  std::unique_ptr<DataSet> queryFunction(const std::function<std::unique_ptr<DataSet>()>& call, unsigned int fetchRows);
};

}  // namespace Qirvo
