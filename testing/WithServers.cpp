// usage: with_servers PROGRAM [ARGUMENT...]
// Runs the program in a temporary folder, beside a private broker and a private database, and removes all three when
// it ends. It finds them through QIRVO_BROKER_URI, QIRVO_DATA_SOURCE and the variables that psql and ODBC read.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "PrivateBroker.h"
#include "PrivateDatabase.h"

namespace Qirvo::Testing {
namespace {

std::atomic<int> stopSignal{0};

void exportAddresses(const PrivateBroker& broker, const PrivateDatabase& database) {
  const std::pair<const char*, std::string> variables[] = {{"QIRVO_BROKER_URI", broker.uri()},
                                                           {"QIRVO_DATA_SOURCE", database.dataSource()},
                                                           {"PGHOST", "127.0.0.1"},
                                                           {"PGPORT", std::to_string(database.port())},
                                                           {"PGDATABASE", "postgres"},
                                                           {"PGUSER", PrivateDatabase::USER},
                                                           {"PGPASSWORD", PrivateDatabase::PASSWORD}};
  for (const auto& [name, value] : variables) setenv(name, value.c_str(), 1);
}

int runToEnd(char* arguments[]) {
  pid_t child = 0;
  if (const int error = posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments, environ)) {
    throw std::system_error(error, std::generic_category(), arguments[0]);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runWithServers(char* arguments[]) {
  // What a terminal sends reaches the program too; this process has to outlive it to clean up.
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) std::signal(signal, [](int number) { stopSignal = number; });

  const TemporaryFolder folder;
  const PrivateBroker broker;
  const PrivateDatabase database;
  exportAddresses(broker, database);
  std::filesystem::current_path(folder.path());
  return stopSignal ? 128 + stopSignal : runToEnd(arguments);
}

}  // namespace
}  // namespace Qirvo::Testing

int main(int argc, char* argv[]) {
  try {
    if (argc < 2) throw std::invalid_argument("usage: with_servers PROGRAM [ARGUMENT...]");
    return Qirvo::Testing::runWithServers(argv + 1);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
