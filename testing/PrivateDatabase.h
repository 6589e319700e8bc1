#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DataSources.h"
#include "Database.h"
#include "TemporaryFolder.h"

namespace Qirvo::Testing {

/// A new, empty PostgreSQL cluster on a loopback port, with an ODBC data source that leads to it. It is running when
/// the constructor returns, and gone after the destructor. Start it only from a thread that outlives it.
class PrivateDatabase {
 public:
  static constexpr char PROVIDER[] = "Postgres";
  static constexpr char USER[] = "qirvo";
  static constexpr char PASSWORD[] = "private-db-secret";

  /// Whether a commit waits for the disk, as it does in production.
  enum class Commits { FAST, DURABLE };

  explicit PrivateDatabase(Commits commits = Commits::FAST);
  PrivateDatabase(const PrivateDatabase&) = delete;
  PrivateDatabase& operator=(const PrivateDatabase&) = delete;
  ~PrivateDatabase();

  const std::string& dataSource() const { return m_DataSource; }
  ConnectionString connectionString() const { return {m_DataSource, USER, PASSWORD}; }
  int port() const { return m_Port; }
  /// What another program needs, as NAME=value, to find the data source.
  static std::vector<std::string> environment() { return DataSources::environment(); }

  /// A new connection through the library.
  std::unique_ptr<Database> connect() const;
  /// Runs the script through psql, on a connection of its own, and returns the rows: one on a line, with "|" between
  /// the columns and no line feed after the last. Throws std::runtime_error at the first error.
  std::string sql(const std::string& script) const;

  /// Ends every connection and the server. The data, the port and the data source stay.
  void stop();
  /// The same as a crash would: connections are cut, and the next start has to recover.
  void kill();
  /// Returns when the server accepts connections.
  void start();
  void restart();

 private:
  void end(int signal);
  /// A program of the server, run as the owner of the cluster.
  Command serverCommand(const std::string& program, std::vector<std::string> arguments) const;

  TemporaryFolder m_Folder;
  Commits m_Commits;
  int m_Port;
  std::string m_DataSource;
  std::optional<ChildProcess> m_Server;
};

}  // namespace Qirvo::Testing
