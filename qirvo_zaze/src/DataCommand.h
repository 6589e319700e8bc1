#pragma once

#include <string>

#include "CacheManager.h"
#include "DataColumnBase.h"
#include "ZazeExport.h"

namespace Qirvo {

/// What is to be executed and, once a cacheable query has run, the descriptions of its result columns.
class QIRVO_ZAZE_API DataCommand {
 public:
  enum COMMAND_TYPE : int {
    SP = 0,    ///< the statement is the name of a stored procedure
    TEXT = 1,  ///< the statement is SQL
  };
  enum QUERY_TYPE : int { QUERY = 0, NONQUERY = 1 };

  DataCommand() = default;
  DataCommand(COMMAND_TYPE commandType, QUERY_TYPE queryType, std::string statement, bool cacheable,
              std::string modifiedStatement = {});

  COMMAND_TYPE getCommandType() const { return m_CommandType; }
  void setCommandType(COMMAND_TYPE type) { m_CommandType = type; }

  QUERY_TYPE getQueryType() const { return m_QueryType; }
  void setQueryType(QUERY_TYPE type) { m_QueryType = type; }
  bool isQuery() const { return m_QueryType == QUERY; }

  /// The statement as the caller passed it.
  const std::string& getStatementString() const { return m_Statement; }
  /// The text that the driver is given.
  const std::string& getModifiedStatementString() const { return m_ModifiedStatement; }
  void setModifiedStatementString(const std::string& text) { m_ModifiedStatement = text; }

  bool isCacheable() const { return m_Cacheable; }
  void setCacheable(bool cacheable) { m_Cacheable = cacheable; }

  /// Keeps the column's description, unless the index already has one.
  void addResultColumn(unsigned int index, const DataColumnBase* column);
  /// Throws std::logic_error when the index has none.
  const DataColumnBase& getResultColumn(unsigned int index) const { return m_ResultColumns.getValue(index); }
  unsigned int getResultColumnCount() const { return static_cast<unsigned int>(m_ResultColumns.size()); }

 private:
  COMMAND_TYPE m_CommandType = SP;
  QUERY_TYPE m_QueryType = NONQUERY;
  std::string m_Statement;
  std::string m_ModifiedStatement;
  bool m_Cacheable = false;
  CacheManager<unsigned int, DataColumnBase> m_ResultColumns;
};

}  // namespace Qirvo
