/*
 * Runs a stored procedure for a stylesheet and returns one cell of its result as text. The
 * database and the provider come from two static callbacks, which all instances share. The first
 * argument names the procedure, and each further one becomes a text parameter in the same order.
 * Apart from missing callbacks, which give a fixed text, failures found here are thrown.
 */
#include "Xslt/FunctionLookup.h"

#include <boost/regex.hpp>
#include <memory>
#include <stdexcept>

#include "DatabaseProviderFactory.h"
#include "Narrow.h"
#include "StringUtil.h"

namespace Qirvo {
namespace {

// The name becomes part of the call text, and a stylesheet may take it from the message.
std::string procedureName(std::string name) {
  // (?1) applies the first group's pattern again after each dot. So "dbo.getRate" passes, while
  // "1a", "a..b" and "a b" fail, as regex_match must cover the whole name.
  static const boost::regex qualifiedIdentifier{R"(([A-Za-z_][\w$#]*)(\.(?1))*)"};
  if (!boost::regex_match(name, qualifiedIdentifier)) {
    throw std::invalid_argument("Invalid stored procedure name [" + name + "]");
  }
  return name;
}

std::unique_ptr<DataParameterBase> textParameter(DatabaseProviderFactory& provider, const std::string& value) {
  std::unique_ptr<DataParameterBase> parameter{provider.createParameter(DataType::CHAR_TYPE)};
  // The dimension is the length in bytes, not in characters.
  parameter->setDimension(narrow<unsigned int>(value.size()));
  parameter->setString(value);
  return parameter;
}

}  // namespace

Database* (*FunctionLookup::m_CallbackDatabase)() = nullptr;
DatabaseProviderFactory* (*FunctionLookup::m_CallbackProvider)() = nullptr;

FunctionLookup::FunctionLookup()
    : ClonedFunction({1, ANY_NUMBER, "The lookup function accepts 1 or more arguments  [ sp to call, params... ]",
                      "The Lookup() function takes 1 or more arguments [ sp to call, params... ], but received "}) {}

ExtensionFunction::Result FunctionLookup::call(const Arguments& arguments) const {
  // Hosts without a database run the same stylesheets, and get this text as the value.
  if (!m_CallbackDatabase || !m_CallbackProvider) return std::string{"Database connection callback not supplied"};

  // Checked before the callbacks run, so a bad name fails without asking the host for a
  // connection.
  const std::string procedure = procedureName(arguments.text(0));
  Database* database = m_CallbackDatabase();
  DatabaseProviderFactory* provider = m_CallbackProvider();
  if (!database || !provider) throw std::runtime_error("Could not obtain database connection");

  ParametersVector parameters;
  // Starts at 1, because argument 0 is the procedure. Numbers and truth values are sent as their
  // XPath text too.
  for (std::size_t i = 1; i < arguments.size(); ++i) parameters.push_back(textParameter(*provider, arguments.text(i)));
  const std::unique_ptr<DataSet> rows{database->ExecuteQueryCached(DataCommand::SP, procedure, parameters)};
  DataColumnBase* result = rows->getCellValue(0, "RESULT");
  if (!result) throw std::runtime_error("Stored procedure [" + procedure + "] returned no column [RESULT]");
  return StringUtil::Trim(result->getString());
}

}  // namespace Qirvo
