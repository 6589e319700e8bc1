#pragma once

#include <string>

#include "DatabaseProviderFactory.h"
#include "ZazeExport.h"

namespace Qirvo {

/// Finds a provider's factory by its name or number. Thread-safe.
class QIRVO_ZAZE_API DatabaseProvider {
 public:
  enum PROVIDER_TYPE : int { None = 0, DB2 = 1, Oracle = 2, Fox = 3, Informix = 4, SqlServer = 5, Postgres = 6 };

  /// Throws std::invalid_argument unless the text is exactly one of the names other than "None" and "Fox".
  static PROVIDER_TYPE Parse(const std::string& name);
  static std::string ToString(PROVIDER_TYPE provider);

  /// A new factory for Informix, SqlServer or Postgres, owned by the caller.
  /// Throws std::logic_error for None and std::invalid_argument for any other provider.
  static DatabaseProviderFactory* GetFactory(const PROVIDER_TYPE& provider);
  static DatabaseProviderFactory* GetFactory(const std::string& name) { return GetFactory(Parse(name)); }
};

}  // namespace Qirvo
