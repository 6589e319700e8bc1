/*
 * Runs an ActiveMQ broker as a Java child process and tells when it can be used. The constructor
 * reserves the ports once and calls restart(), which builds the command line, replaces the child
 * process and polls until the broker sends its first byte or its process ends. Later starts use
 * the same ports and data folder, so clients find the broker at the same address with its earlier
 * data.
 */
#include "PrivateBroker.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Identity.h"
#include "Loopback.h"
#include "Waiting.h"

namespace Qirvo::Testing {
namespace {

constexpr char HOME[] = "/usr/share/activemq";

// Stops inside the opening broker tag, so that brokerLocation() can add further attributes before
// it closes the tag.
constexpr char BEANS_START[] = R"(<beans xmlns="http://www.springframework.org/schema/beans"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="
    http://www.springframework.org/schema/beans http://www.springframework.org/schema/beans/spring-beans-2.0.xsd
    http://activemq.apache.org/schema/core http://activemq.apache.org/schema/core/activemq-core.xsd">
  <broker xmlns="http://activemq.apache.org/schema/core" useJmx="false" advisorySupport="false" )";

/// The port is open well before the broker is ready; its greeting is what tells.
bool greets(int port) {
  // Each attempt takes a new socket, because one whose connect() has failed cannot portably be
  // used again.
  const LoopbackSocket client{SOCK_STREAM};
  // One second for recv(), so that a broker which accepts but stays silent fails this attempt
  // instead of blocking the polling in restart().
  const timeval patience{1, 0};
  setsockopt(client.descriptor(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  const sockaddr_in address{AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}};
  char first = 0;
  // Only a received byte counts: recv() gives 0 for a closed connection and -1 for an error or the
  // timeout.
  return connect(client.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
         recv(client.descriptor(), &first, 1, 0) == 1;
}

}  // namespace

PrivateBroker::PrivateBroker(BrokerSettings settings)
    : m_Settings(std::move(settings)), m_Port(reservePort()), m_SecurePort(reservePort()) {
  restart();
}

void PrivateBroker::restart() {
  // command() is evaluated first; then emplace() destroys the earlier process before it starts the
  // new one, so that the two do not compete for the port and the data folder.
  ChildProcess& process = m_Process.emplace(command());
  // A process that ends early stops the wait at once. The second check then tells that case from a
  // greeting.
  if (!eventually([&] { return !process.isRunning() || greets(m_Port); }, std::chrono::seconds{120}) ||
      !process.isRunning()) {
    throw std::runtime_error("The broker did not start:\n" + process.output() + process.errors());
  }
}

void PrivateBroker::freeze() {
  ChildProcess& process = m_Process.value();
  process.signal(SIGSTOP);
  // A signal takes effect asynchronously. With WUNTRACED, waitpid() also returns for a stopped
  // child, so the broker has come to a halt before freeze() returns.
  waitpid(process.pid(), nullptr, WUNTRACED);
}

// As in freeze(), value() throws std::bad_optional_access after kill().
void PrivateBroker::thaw() { m_Process.value().signal(SIGCONT); }

Command PrivateBroker::command() const {
  const std::string home = HOME;
  Command line{{"java", "-Xmx1g", "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-XX:-UsePerfData",
                "-Dactivemq.home=" + home, "-Dactivemq.base=" + m_Data.path()}};
  if (!m_Settings.keyStore.empty()) {
    line.arguments.push_back("-Djavax.net.ssl.keyStore=" + m_Settings.keyStore);
    line.arguments.push_back(std::string{"-Djavax.net.ssl.keyStorePassword="} + Identity::PASSWORD);
  }
  // Java hands everything after the jar to the program, so the -D options have to stand before
  // this.
  line.arguments.insert(line.arguments.end(), {"-jar", home + "/bin/activemq.jar", "start", brokerLocation()});
  return line;
}

std::string PrivateBroker::brokerLocation() const {
  // The secure connector comes first, so that it runs by the time the plain one greets.
  std::vector<std::string> connectors{uri()};
  if (!m_Settings.keyStore.empty()) {
    connectors.insert(connectors.begin(), "ssl://127.0.0.1:" + std::to_string(m_SecurePort));
  }

  // Without an XML configuration the broker starts faster.
  std::string list;
  if (m_Settings.configuration.empty() && m_Settings.attributes.empty()) {
    for (const std::string& connector : connectors) list += (list.empty() ? "" : ",") + connector;
    return "broker:(" + list + ")?useJmx=false&advisorySupport=false&dataDirectory=" + m_Data.path();
  }
  for (const std::string& connector : connectors) list += "<transportConnector uri=\"" + connector + "\"/>";
  return "xbean:file:" +
         m_Data.write("broker.xml", BEANS_START + m_Settings.attributes + " dataDirectory=\"" + m_Data.path() + "\">" +
                                        m_Settings.configuration + "<transportConnectors>" + list +
                                        "</transportConnectors></broker></beans>");
}

}  // namespace Qirvo::Testing
