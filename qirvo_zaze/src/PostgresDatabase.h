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

  /// Runs the query in the open transaction, or else in one of its own.
  std::unique_ptr<DataSet> withinTransaction(const std::function<std::unique_ptr<DataSet>()>& query);
  /// The rows of the ref cursor that the set names, or else the set itself.
  std::unique_ptr<DataSet> followRefCursor(std::unique_ptr<DataSet> set);
};

}  // namespace Qirvo
