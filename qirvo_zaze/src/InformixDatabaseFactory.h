#pragma once

#include "ODBCDatabaseFactory.h"

namespace Qirvo {

class QIRVO_ZAZE_API InformixDatabaseFactory : public ODBCDatabaseFactory {
 public:
  InformixDatabaseFactory() : ODBCDatabaseFactory("Informix") {}

  Database* createDatabase() override;

  /// The provider's own type codes, for host programs. Statements are bound and read with the ODBC ones.
  static short getInformixSqlType(DataType::DATA_TYPE type, int dimension);
  static short getInformixDataType(DataType::DATA_TYPE type);
  static DataType::DATA_TYPE getDataType(short sqlType, int size);
};

}  // namespace Qirvo
