#include "Db2DatabaseFactory.h"

#include "Db2Database.h"
#include "TypeMapping.h"

namespace Qirvo {

Database* Db2DatabaseFactory::createDatabase() { return new Db2Database; }

short Db2DatabaseFactory::getDb2SqlType(DataType::DATA_TYPE type, int dimension) {
  return TypeMapping::sqlType(TypeMapping::BASIC_SQL_TYPES, type, dimension, "DB2");
}

short Db2DatabaseFactory::getDb2DataType(DataType::DATA_TYPE type) {
  return TypeMapping::cType(TypeMapping::BASIC_C_TYPES, type, "DB2");
}

DataType::DATA_TYPE Db2DatabaseFactory::getDataType(short sqlType, int) {
  return TypeMapping::dataType(TypeMapping::BASIC_COLUMN_TYPES, sqlType, "DB2");
}

}  // namespace Qirvo
