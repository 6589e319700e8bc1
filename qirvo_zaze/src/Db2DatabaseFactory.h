#pragma once

#include "ODBCDatabaseFactory.h"

namespace Qirvo {

/// DatabaseProvider does not offer this factory; a program that wants it constructs it.
class QIRVO_ZAZE_API Db2DatabaseFactory : public ODBCDatabaseFactory {
 public:
  Db2DatabaseFactory() : ODBCDatabaseFactory("DB2") {}

  Database* createDatabase() override;

  /// The provider's own type codes, for host programs. Statements are bound and read with the ODBC ones.
  static short getDb2SqlType(DataType::DATA_TYPE type, int dimension);
  static short getDb2DataType(DataType::DATA_TYPE type);
  static DataType::DATA_TYPE getDataType(short sqlType, int size);
};

}  // namespace Qirvo
