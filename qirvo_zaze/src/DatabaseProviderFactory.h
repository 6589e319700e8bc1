#pragma once

#include <string>
#include <utility>

#include "Database.h"
#include "ZazeExport.h"

namespace Qirvo {

/// Creates the databases, parameters and columns of one provider. The caller owns what is created, and it may outlive
/// the factory. Thread-safe.
class QIRVO_ZAZE_API DatabaseProviderFactory {
 public:
  virtual ~DatabaseProviderFactory() = default;

  const std::string& name() const { return m_Name; }

  /// A database that is not yet connected.
  virtual Database* createDatabase() = 0;

  /// These throw std::invalid_argument for a type that no parameter or column can hold.
  virtual DataParameterBase* createParameter(DataType::DATA_TYPE type,
                                             DataParameterBase::PARAMETER_DIRECTION direction) = 0;
  DataParameterBase* createParameter(DataType::DATA_TYPE type) {
    return createParameter(type, DataParameterBase::INPUT);
  }
  virtual DataColumnBase* createColumn(DataType::DATA_TYPE type, unsigned int dimension, int scale,
                                       const std::string& name) = 0;
  DataColumnBase* createColumn(DataType::DATA_TYPE type, unsigned int dimension, int scale) {
    return createColumn(type, dimension, scale, {});
  }

  /// What stands for a parameter in SQL text.
  virtual std::string getParamPlaceholder(const std::string& name) const = 0;
  virtual std::string getParamPlaceholder(unsigned int index) const = 0;
  /// An SQL expression for the given one without blanks at either end.
  virtual std::string getTrimFunc(const std::string& expression) const = 0;

 protected:
  explicit DatabaseProviderFactory(std::string name) : m_Name(std::move(name)) {}
  DatabaseProviderFactory(const DatabaseProviderFactory&) = default;
  DatabaseProviderFactory& operator=(const DatabaseProviderFactory&) = default;

 private:
  std::string m_Name;
};

}  // namespace Qirvo
