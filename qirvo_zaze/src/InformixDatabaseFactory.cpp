#include "InformixDatabaseFactory.h"

#include "InformixDatabase.h"
#include "TypeMapping.h"

namespace Qirvo {

Database* InformixDatabaseFactory::createDatabase() { return new InformixDatabase; }

short InformixDatabaseFactory::getInformixSqlType(DataType::DATA_TYPE type, int dimension) {
  return TypeMapping::sqlType(TypeMapping::BASIC_SQL_TYPES, type, dimension, "Informix");
}

short InformixDatabaseFactory::getInformixDataType(DataType::DATA_TYPE type) {
  return TypeMapping::cType(TypeMapping::BASIC_C_TYPES, type, "ODBC");
}

DataType::DATA_TYPE InformixDatabaseFactory::getDataType(short sqlType, int) {
  return TypeMapping::dataType(TypeMapping::BASIC_COLUMN_TYPES, sqlType, "Informix");
}

}  // namespace Qirvo
