#pragma once

#include <string>

#include "DatabaseProviderFactory.h"
#include "ZazeExport.h"

namespace Qirvo {

/// What the factories of all providers share: parameters, columns and the mappings to ODBC's codes.
class QIRVO_ZAZE_API ODBCDatabaseFactory : public DatabaseProviderFactory {
 public:
  using DatabaseProviderFactory::createColumn;
  using DatabaseProviderFactory::createParameter;

  DataParameterBase* createParameter(DataType::DATA_TYPE type,
                                     DataParameterBase::PARAMETER_DIRECTION direction) override;
  DataColumnBase* createColumn(DataType::DATA_TYPE type, unsigned int dimension, int scale,
                               const std::string& name) override {
    return internalCreateColumn(type, dimension, scale, name);
  }
  static DataColumnBase* internalCreateColumn(DataType::DATA_TYPE type, unsigned int dimension, int scale,
                                              const std::string& name);

  std::string getParamPlaceholder(const std::string&) const override { return "?"; }
  std::string getParamPlaceholder(unsigned int) const override { return "?"; }
  std::string getTrimFunc(const std::string& expression) const override { return "LTRIM(RTRIM(" + expression + "))"; }

  /// The SQL type, the C type and the kind with which a parameter is bound, and the data type as which a column is
  /// read. Each throws std::invalid_argument for a value that has no counterpart.
  static short getODBCSqlType(DataType::DATA_TYPE type, int dimension);
  static short getODBCDataType(DataType::DATA_TYPE type);
  static int getODBCParameterDirection(DataParameterBase::PARAMETER_DIRECTION direction);
  static DataType::DATA_TYPE getDataType(short sqlType, int size);

 protected:
  using DatabaseProviderFactory::DatabaseProviderFactory;
};

}  // namespace Qirvo
