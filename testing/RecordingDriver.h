#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DatabaseProviderFactory.h"
#include "Recording.h"

namespace Qirvo::Testing {

/// A data source without a server, behind the real driver manager, for the providers that have none here. It shows
/// what is sent, not what a server would accept. Thread-safe; a process has one at a time.
///
/// These calls are recorded: "connect <user>/<password>", "disconnect", "autocommit on", "autocommit off", "commit",
/// "rollback", "prepare <text>", "cursor type <number>", "cursor name <name>", "position <row>", "count columns", and
/// "execute", followed by " [<value>]" for each parameter.
/// These are not, but can fail too: "allocate statement", "bind", "row count", "describe", "fetch", "get data",
/// "get cursor name", "close".
class RecordingDriver {
 public:
  static constexpr char USER[] = "recorded";
  static constexpr char PASSWORD[] = "recorded-secret";

  RecordingDriver();

  ConnectionString connectionString() const { return {m_DataSource, USER, PASSWORD}; }
  /// A new connection of the provider. Its "connect" and all earlier calls are forgotten.
  std::unique_ptr<Database> connect(DatabaseProviderFactory&& factory);

  /// The calls since this was last asked.
  std::vector<std::string> takeCalls();
  /// Makes the next call that starts with this text fail.
  void fail(const std::string& call, const DriverFailure& failure = {});
  /// Sets the result of every query from now on.
  void answer(const DriverResult& result);
  /// The connection and statement handles that have not been freed.
  int openHandles() const;

 private:
  Recording& m_Recording;
  std::string m_DataSource;
};

}  // namespace Qirvo::Testing
