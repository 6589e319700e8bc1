#include "DataCommand.h"

#include <utility>

namespace Qirvo {

DataCommand::DataCommand(COMMAND_TYPE commandType, QUERY_TYPE queryType, std::string statement, bool cacheable,
                         std::string modifiedStatement)
    : m_CommandType(commandType),
      m_QueryType(queryType),
      m_Statement(std::move(statement)),
      m_ModifiedStatement(std::move(modifiedStatement)),
      m_Cacheable(cacheable) {}

void DataCommand::addResultColumn(unsigned int index, const DataColumnBase* column) {
  m_ResultColumns.Add(
      index, {column->getDimension(), column->getScale(), column->getName(), column->getType(), column->getBaseType()});
}

}  // namespace Qirvo
