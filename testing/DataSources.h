#pragma once

#include <string>
#include <vector>

/// The ODBC data sources of this process. They are kept in one temporary folder for as long as it runs, because the
/// driver manager asks only once where they are; the machine's own, and the user's, are out of sight.
namespace Qirvo::Testing::DataSources {

/// Leads this process, and every program it starts, to these data sources and to no others. Done before anything
/// asks the driver manager for one, it keeps the user's own file of data sources from being read or made; adding a
/// data source does it too.
void isolate();

/// Adds a data source with these lines of odbc.ini, and returns its new name. "Driver=PostgreSQL" names psqlODBC.
std::string add(const std::string& settings);

/// The variables, as NAME=value, that lead another program to them. A child process also inherits them.
std::vector<std::string> environment();

}  // namespace Qirvo::Testing::DataSources
