/*
 * Creates a PostgreSQL cluster in a temporary folder and runs its server as a child process. The
 * constructor registers a data source for the reserved port, runs initdb and calls start(). stop()
 * and kill() differ only in the signal that they pass to end(), which waits for the exit and then
 * empties m_Server; start(), end() and the destructor go by whether it holds a process.
 */
#include "PrivateDatabase.h"

#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "Loopback.h"
#include "PostgresDatabase.h"
#include "Waiting.h"

namespace Qirvo::Testing {
namespace {

/// The server refuses to run as root.
constexpr char OWNER[] = "postgres";

std::string pathOf(const std::string& program) { return QIRVO_POSTGRES_FOLDER "/" + program; }

std::string settingsFor(int port) {
  return "Driver=PostgreSQL\nServername=127.0.0.1\nPort=" + std::to_string(port) +
         "\nDatabase=postgres\nConnSettings=set client_encoding to UTF8\n";
}

}  // namespace

// m_DataSource is built from m_Port, so the port has to stay declared before it.
PrivateDatabase::PrivateDatabase(Commits commits)
    : m_Commits(commits), m_Port(reservePort()), m_DataSource(DataSources::add(settingsFor(m_Port))) {
  const std::string passwordFile = m_Folder.write("password", PASSWORD);
  // This follows the writing of the password file, so that the recursive change covers it and
  // initdb, run as OWNER, can read it.
  if (geteuid() == 0) outputOf({{"chown", "-R", OWNER, m_Folder.path()}});
  outputOf(serverCommand("initdb", {"--username", USER, "--auth=password", "--pwfile", passwordFile, "--encoding=UTF8",
                                    "--locale=C", "--no-sync"}));
  start();
}

PrivateDatabase::~PrivateDatabase() {
  if (!m_Server) return;
  // Unlike a killed server, one that quits gives back its shared memory.
  m_Server->signal(SIGQUIT);
  // The result does not matter, as m_Server is destroyed next in either case, and before the
  // folder, since it is declared last.
  std::ignore = eventually([this] { return !m_Server->isRunning(); });
}

std::unique_ptr<Database> PrivateDatabase::connect() const {
  auto database = std::make_unique<PostgresDatabase>();
  database->Connect(connectionString());
  return database;
}

std::string PrivateDatabase::sql(const std::string& script) const {
  std::string rows = outputOf(
      {.arguments = {pathOf("psql"), "--no-psqlrc", "--quiet", "--no-align", "--tuples-only", "--set=ON_ERROR_STOP=1",
                     "--host=127.0.0.1", "--port", std::to_string(m_Port), "--username", USER, "postgres"},
       .environment = {std::string{"PGPASSWORD="} + PASSWORD, "PGCLIENTENCODING=UTF8"},
       .input = script});
  // psql ends each row with a line feed, so "1|a\n2|b\n" becomes "1|a\n2|b".
  if (rows.ends_with('\n')) rows.pop_back();
  return rows;
}

// SIGINT is PostgreSQL's fast shutdown: it aborts open transactions, disconnects the clients and
// writes a checkpoint.
void PrivateDatabase::stop() { end(SIGINT); }

// SIGQUIT is its immediate shutdown, without a checkpoint, so the next start replays the
// write-ahead log.
void PrivateDatabase::kill() { end(SIGQUIT); }

void PrivateDatabase::end(int signal) {
  if (!m_Server) return;
  m_Server->signal(signal);
  // The port and the data folder must be free before start() can use them again.
  m_Server->wait();
  m_Server.reset();
}

void PrivateDatabase::start() {
  if (m_Server) return;
  ChildProcess& server = m_Server.emplace(serverCommand(
      "postgres", {"-p", std::to_string(m_Port), "--listen_addresses=127.0.0.1",
                   "--unix_socket_directories=", "--dynamic_shared_memory_type=mmap", "--shared_buffers=16MB",
                   m_Commits == Commits::DURABLE ? "--fsync=on" : "--fsync=off"}));
  // The server logs to standard error. This text is matched literally, so it depends on the
  // untranslated messages that LC_ALL=C in serverCommand() gives.
  const auto isReady = [&] { return server.errors().find("ready to accept connections") != std::string::npos; };
  if (!eventually([&] { return isReady() || !server.isRunning(); }) || !isReady()) {
    throw std::runtime_error("PostgreSQL did not start:\n" + server.errors());
  }
}

void PrivateDatabase::restart() {
  stop();
  start();
}

Command PrivateDatabase::serverCommand(const std::string& program, std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), {pathOf(program), "-D", m_Folder / "data"});
  return {.arguments = std::move(arguments), .environment = {"LC_ALL=C"}, .folder = m_Folder.path(), .user = OWNER};
}

}  // namespace Qirvo::Testing
