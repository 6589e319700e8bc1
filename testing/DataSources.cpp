#include "DataSources.h"

#include <cstdlib>
#include <fstream>

#include "TemporaryFolder.h"

namespace Qirvo::Testing::DataSources {
namespace {

struct Configuration {
  Configuration() {
    folder.write("odbcinst.ini", "[PostgreSQL]\nDriver=psqlodbca.so\n");
    setenv("ODBCSYSINI", folder.path().c_str(), 1);
    setenv("ODBCINI", sources.c_str(), 1);
  }

  TemporaryFolder folder;
  std::string sources = folder.write("odbc.ini", "");
  int count = 0;
};

Configuration& configuration() {
  static Configuration instance;
  return instance;
}

}  // namespace

std::string add(const std::string& settings) {
  std::string name = "source" + std::to_string(++configuration().count);
  std::ofstream{configuration().sources, std::ios::app} << "[" << name << "]\n" << settings << "\n";
  return name;
}

std::vector<std::string> environment() {
  return {"ODBCSYSINI=" + configuration().folder.path(), "ODBCINI=" + configuration().sources};
}

}  // namespace Qirvo::Testing::DataSources
