#pragma once

#include "ODBCDatabaseFactory.h"

namespace Qirvo {

class QIRVO_ZAZE_API PostgresDatabaseFactory : public ODBCDatabaseFactory {
 public:
  PostgresDatabaseFactory() : ODBCDatabaseFactory("Postgres") {}

  Database* createDatabase() override;
};

}  // namespace Qirvo
