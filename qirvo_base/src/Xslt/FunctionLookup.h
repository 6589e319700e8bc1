#pragma once

#include "BaseExport.h"
#include "Xslt/ExtensionFunction.h"

namespace Qirvo {

class Database;
class DatabaseProviderFactory;

/// lookup(procedure, values...): column RESULT of the first row that a stored procedure returns, trimmed.
///
/// The host sets both callbacks before transforming. They are called on the transforming thread for each lookup, and
/// what they return stays the host's. A database serves one thread at a time.
class QIRVO_BASE_API FunctionLookup : public ClonedFunction<FunctionLookup> {
 public:
  static void setDatabaseCallback(Database* (*callback)()) { m_CallbackDatabase = callback; }
  static void setProviderCallback(DatabaseProviderFactory* (*callback)()) { m_CallbackProvider = callback; }

  FunctionLookup();
  Result call(const Arguments& arguments) const override;

 private:
  static Database* (*m_CallbackDatabase)();
  static DatabaseProviderFactory* (*m_CallbackProvider)();
};

}  // namespace Qirvo
