#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "ConnectionString.h"
#include "Database.h"

namespace Qirvo {

/// A database failed for a reason that says nothing about what was to be stored: it could not be reached, or it
/// refuses all work alike (read-only, a right or a procedure missing, a time-out, a full disk). Only a refusal of the
/// data itself, SQLSTATE class 22 or 23, is no outage.
class DatabaseOutage : public std::runtime_error {
 public:
  explicit DatabaseOutage(const std::exception& cause) : std::runtime_error(cause.what()) {}
};

/// The connection was lost, or could not be made.
class DatabaseUnreachable : public DatabaseOutage {
 public:
  using DatabaseOutage::DatabaseOutage;
};

inline bool isOutage(const std::exception& error) { return dynamic_cast<const DatabaseOutage*>(&error) != nullptr; }

inline bool isUnreachable(const std::exception& error) {
  return dynamic_cast<const DatabaseUnreachable*>(&error) != nullptr;
}

/// One connection, made on first use and again after it was lost. Thread-safe: one transaction runs at a time.
class DatabaseLink {
 public:
  using Work = std::function<void(Database&)>;

  /// The note is traced whenever the connection is found open.
  DatabaseLink(std::unique_ptr<Database> database, ConnectionString connection, const char* connectedNote);

  /// Connects unless connected. Throws DatabaseUnreachable.
  void connect();

  /// Runs the work in a transaction that ends as given, and once more on a new connection if the old one turns out to
  /// be lost. Throws DatabaseOutage, or the DBErrorException of a refusal of the data; the work is then rolled back.
  void transact(const Work& work, TransactionType::TRANSACTION_TYPE end = TransactionType::COMMIT);

 private:
  void ensureConnected();
  void attempt(const Work& work, TransactionType::TRANSACTION_TYPE end);

  std::mutex m_Mutex;
  std::unique_ptr<Database> m_Database;
  ConnectionString m_Connection;
  const char* m_ConnectedNote;
};

}  // namespace Qirvo
