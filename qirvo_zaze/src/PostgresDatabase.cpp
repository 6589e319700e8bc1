#include "PostgresDatabase.h"

#include <boost/lexical_cast.hpp>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "ODBCArguments.h"

namespace Qirvo {
namespace {

/// Sets a connection option of psqlODBC for as long as it lives.
class DriverOption {
 public:
  static constexpr SQLINTEGER USE_DECLARE_FETCH = 65539;
  static constexpr SQLINTEGER FETCH = 65541;

  DriverOption(SQLHDBC connection, SQLINTEGER option, SQLUINTEGER value) : m_Connection(connection), m_Option(option) {
    if (SQL_SUCCEEDED(SQLGetConnectAttr(connection, option, &m_Before, SQL_IS_UINTEGER, nullptr))) set(value);
  }
  DriverOption(const DriverOption&) = delete;
  DriverOption& operator=(const DriverOption&) = delete;
  ~DriverOption() { set(m_Before); }

 private:
  void set(SQLUINTEGER value) { SQLSetConnectAttr(m_Connection, m_Option, sqlAttribute(value), SQL_IS_UINTEGER); }

  SQLHDBC m_Connection;
  SQLINTEGER m_Option;
  SQLUINTEGER m_Before = 0;
};

int portalNumber(std::string_view digits) {
  try {
    return boost::lexical_cast<int>(digits);
  } catch (const boost::bad_lexical_cast& error) {
    throw std::runtime_error(std::string{error.what()} + "Invalid portal number.");
  }
}

/// The portal that the set's only row names. It goes into SQL, so all of it is checked.
std::optional<std::string> portalIn(const DataSet& set) {
  constexpr std::string_view start = "<unnamed portal ";
  if (set.size() != 1 || set[0]->size() == 0) return std::nullopt;
  DataColumnBase& first = *set.getCellValue(0, 0);
  if (first.getType() != DataType::CHAR_TYPE) return std::nullopt;

  std::string name = first.getString();
  if (!name.starts_with(start) || name.find('>') != name.size() - 1) return std::nullopt;
  if (portalNumber(std::string_view{name}.substr(start.size(), name.size() - start.size() - 1)) == 0) {
    throw std::runtime_error("Invalid portal number");
  }
  return name;
}

/// All rows of the portal, or no more than that many. FETCH takes a signed 32-bit count: above it, all rows.
std::string fetchFrom(const std::string& portal, unsigned int rows) {
  const bool all = rows == 0 || rows > static_cast<unsigned int>(std::numeric_limits<std::int32_t>::max());
  const std::string count = all ? "ALL" : "FORWARD " + std::to_string(rows);
  return "FETCH " + count + " FROM \"" + portal + '"';
}

}  // namespace

// psqlODBC declares its cursors with quoted names, so an unquoted CURSNAME would be folded and not found.
PostgresDatabase::PostgresDatabase() : ODBCDatabase({.cursorQuote = "\""}) {}

std::string PostgresDatabase::callFormating(const std::string& procedureName, const ParametersVector& parameters) {
  parameters.refuseNullEntries();
  std::string arguments;
  for (const DataParameterBase* parameter : parameters) {
    if (!arguments.empty()) arguments += ',';
    const bool isArray = parameter->getType() == DataType::ARRAY;
    arguments += isArray ? "ARRAY[ " + placeholders(parameter->getDimension()) + " ]" : placeholders(1);
  }
  return "{CALL " + procedureName + "(" + arguments + ")}";
}

std::unique_ptr<DataSet> PostgresDatabase::innerExecuteCommand(DataCommand command, const ParametersVector& parameters,
                                                               bool holdCursor, unsigned int fetchRows) {
  const auto execute = [&] {
    return ODBCDatabase::innerExecuteCommand(std::move(command), parameters, holdCursor, fetchRows);
  };
  if (command.isQuery() && command.getCommandType() == DataCommand::SP) return queryFunction(execute, fetchRows);
  if (!command.isQuery() || !holdCursor) return execute();

  // Unless told otherwise the driver opens no cursor on the server, or reads ahead of the row that is to be changed.
  const DriverOption onServer{connectionHandle(), DriverOption::USE_DECLARE_FETCH, 1};
  const DriverOption rowByRow{connectionHandle(), DriverOption::FETCH, 1};
  return execute();
}

std::unique_ptr<DataSet> PostgresDatabase::queryFunction(const std::function<std::unique_ptr<DataSet>()>& call,
                                                         unsigned int fetchRows) {
  const bool heldCursor = CursorHeld();
  try {
    std::unique_ptr<DataSet> set;
    // A ref cursor ends with its transaction, which in auto-commit mode would be before it is fetched.
    withinTransaction([&] {
      set = call();
      if (const auto portal = portalIn(*set)) set.reset(ExecuteQuery(DataCommand::TEXT, fetchFrom(*portal, fetchRows)));
    });
    return set;
  } catch (...) {
    if (!heldCursor) ReleaseCursor();
    throw;
  }
}

}  // namespace Qirvo
