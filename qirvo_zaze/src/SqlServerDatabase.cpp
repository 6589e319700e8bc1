#include "SqlServerDatabase.h"

namespace Qirvo {

SqlServerDatabase::SqlServerDatabase()
    : ODBCDatabase({.environmentFailure = "SqlServer::Connect - set SQLSetEnvAttr : ",
                    .transactionScope = "SqlServer",
                    .keepsManualCommit = true}) {}

std::string SqlServerDatabase::callFormating(const std::string& procedureName, const ParametersVector& parameters) {
  const std::string arguments = parameters.empty() ? "" : "( " + placeholders(parameters.size()) + ")";
  return "{call " + procedureName + arguments + "}";
}

}  // namespace Qirvo
