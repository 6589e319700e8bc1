#pragma once

#include <string>
#include <utility>

namespace Qirvo {

/// What an ODBCDatabase knows of its connection, of the driver's commit mode and of the work that is pending on the
/// connection. Each rule is one function. Used by one thread at a time, as the database is.
class ODBCConnectionState {
 public:
  /// What the next commit or rollback ends.
  enum class Work {
    NONE,
    PENDING,
    LOST,  ///< it was pending when its connection was closed, so the next commit must fail
  };

  // ---- The connection

  void allocated() { m_Link = Link::UNCONNECTED; }
  void connected() { m_Link = Link::OPEN; }
  /// A lost connection runs no statement and commits nothing until it is connected anew. A dialect can tell of a
  /// loss also while it connects or closes.
  void lost(std::string reason) {
    if (m_Link == Link::OPEN) m_Link = Link::LOST;
    m_LossReason = std::move(reason);
    m_EverLost = true;
  }
  /// The connection is rolled back and about to be disconnected.
  void closing() {
    m_Link = Link::UNCONNECTED;
    m_ManualCommit = false;
  }
  /// The handle is freed, and the work that was pending is lost with it.
  void closed() {
    closing();
    m_Link = Link::NONE;
    m_LossReason.clear();
    if (m_Work == Work::PENDING) m_Work = Work::LOST;
  }

  bool hasHandle() const { return m_Link != Link::NONE; }
  bool isOpen() const { return m_Link == Link::OPEN; }
  /// Without a handle the driver refuses statements by itself.
  bool refusesStatements() const { return m_Link == Link::UNCONNECTED || m_Link == Link::LOST; }
  /// True from the first loss on, whatever followed it.
  bool wasEverLost() const { return m_EverLost; }
  std::string whyNotOpen() const { return m_LossReason.empty() ? "Not connected" : m_LossReason; }

  // ---- The driver's commit mode

  void autoCommitSet(bool on) { m_ManualCommit = !on; }
  bool inManualCommit() const { return m_ManualCommit; }

  // ---- The work

  void began() { m_Work = Work::PENDING; }
  /// In manual-commit mode the driver keeps a transaction open, and a statement's work waits for its end.
  void statementRuns() {
    if (m_ManualCommit) m_Work = Work::PENDING;
  }
  /// What the transaction that ends now held.
  Work ended() { return std::exchange(m_Work, Work::NONE); }
  Work work() const { return m_Work; }
  /// Gives back what the caller had, after a transaction of the database's own.
  void resume(Work callers) { m_Work = callers; }

 private:
  enum class Link {
    NONE,         ///< no connection handle
    UNCONNECTED,  ///< a handle that is being connected or closed
    OPEN,
    LOST,  ///< a handle whose connection is known to be lost
  };

  Link m_Link = Link::NONE;
  bool m_ManualCommit = false;
  Work m_Work = Work::NONE;
  std::string m_LossReason;
  bool m_EverLost = false;
};

}  // namespace Qirvo
