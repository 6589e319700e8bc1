#pragma once

#include <optional>
#include <string>

#include "ChildProcess.h"
#include "TemporaryFolder.h"

namespace Qirvo::Testing {

struct BrokerSettings {
  /// A PKCS#12 file made by Identity. With it, the broker also listens for TLS, on securePort().
  std::string keyStore;
  /// Elements for the inside of the broker's XML configuration, such as <plugins> or <destinationPolicy>.
  std::string configuration;
  /// Attributes for the broker's element, such as rollbackOnlyOnAsyncException="false".
  std::string attributes;
};

/// An ActiveMQ broker of one's own, with empty queues, on a loopback port. It runs once it is constructed and is killed
/// when it is destroyed, or when the thread that started it ends.
class PrivateBroker {
 public:
  explicit PrivateBroker(BrokerSettings settings = {});

  /// "tcp://127.0.0.1:<port>"; the same after a restart.
  std::string uri() const { return "tcp://127.0.0.1:" + std::to_string(m_Port); }
  int port() const { return m_Port; }
  int securePort() const { return m_SecurePort; }
  /// The broker's process, while it runs.
  pid_t pid() const { return m_Process.value().pid(); }

  /// Ends the broker as a crash would.
  void kill() { m_Process.reset(); }
  /// Kills the broker if it runs, starts it on the same data and waits until it answers.
  void restart();

  /// A frozen broker accepts connections and answers nothing, until it is thawed.
  void freeze();
  void thaw();

 private:
  Command command() const;
  std::string brokerLocation() const;

  BrokerSettings m_Settings;
  TemporaryFolder m_Data;
  int m_Port;
  int m_SecurePort;
  std::optional<ChildProcess> m_Process;
};

}  // namespace Qirvo::Testing
