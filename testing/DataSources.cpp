#include "DataSources.h"

#include <cstdlib>
#include <fstream>
#include <utility>

#include "TemporaryFolder.h"

// psqlODBC 13 leaks the encoding named in a data source's ConnSettings, and the result of preparing a statement on a
// connection that has died. A handle that the library failed to free would still show, in the driver manager.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() { return "leak:psqlodbca.so\n"; }

namespace Qirvo::Testing::DataSources {
namespace {

struct Configuration {
  Configuration() {
    folder.write("odbcinst.ini", "[PostgreSQL]\nDriver=psqlodbca.so\n");
    for (const auto& [name, value] : variables) setenv(name, value.c_str(), 1);
  }

  TemporaryFolder folder;
  std::string sources = folder.write("odbc.ini", "");
  std::vector<std::pair<const char*, std::string>> variables = {
      {"ODBCSYSINI", folder.path()},
      {"ODBCINI", sources},
      {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" + folder.write("leaks", __lsan_default_suppressions())}};
  int count = 0;
};

Configuration& configuration() {
  static Configuration instance;
  return instance;
}

}  // namespace

void isolate() { configuration(); }

std::string add(const std::string& settings) {
  std::string name = "source" + std::to_string(++configuration().count);
  std::ofstream{configuration().sources, std::ios::app} << "[" << name << "]\n" << settings << "\n";
  return name;
}

std::vector<std::string> environment() {
  std::vector<std::string> lines;
  for (const auto& [name, value] : configuration().variables) lines.push_back(name + ("=" + value));
  return lines;
}

}  // namespace Qirvo::Testing::DataSources
