#pragma once

#include "ODBCDatabaseFactory.h"

namespace Qirvo {

class QIRVO_ZAZE_API SqlServerDatabaseFactory : public ODBCDatabaseFactory {
 public:
  SqlServerDatabaseFactory() : ODBCDatabaseFactory("SqlServer") {}

  Database* createDatabase() override;

  /// The provider's own type codes, for host programs. Statements are bound and read with the ODBC ones.
  static short getSqlServerSqlType(DataType::DATA_TYPE type, int dimension);
  static short getSqlServerDataType(DataType::DATA_TYPE type);
  static DataType::DATA_TYPE getDataType(short sqlType, int size);
};

}  // namespace Qirvo
