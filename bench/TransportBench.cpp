#include <algorithm>
#include <chrono>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ActiveMq/AmqHelper.h"
#include "Comparison.h"
#include "FileOutputter.h"
#include "JmsPeer.h"
#include "PrivateBroker.h"

namespace Qirvo::Bench {
namespace {

constexpr int MESSAGES = 200;
/// How many puts each commit ends; each divides MESSAGES.
constexpr int PUTS_A_COMMIT[] = {1, 10, 100};
constexpr int WARM_UP_ROUNDS = 15;
constexpr int ROUNDS = 21;
constexpr std::size_t BODY_SIZE = 1024;

void open(AmqHelper& helper, const std::string& uri, const std::string& queue) {
  helper.connect("", uri, false);
  helper.openQueue(queue);
  helper.setTimeout(120'000);
}

void require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("A message went missing");
}

/// Each operation moves MESSAGES messages and returns the seconds that it took. A get commits each message.
class OurClient {
 public:
  explicit OurClient(const std::string& uri) {
    open(m_Helper, uri, "ours");
    m_Body.copyFrom(std::string(BODY_SIZE, 'x'));
  }

  double put(int putsACommit) {
    return timed(putsACommit, [this](int i) {
      m_Helper.putOne(m_Body, true);
      m_Ids[i] = m_Helper.getLastMessageId();
    });
  }

  double get() {
    return timed(1, [this](int) { require(m_Helper.getOne(&m_Body) == 0); });
  }

  /// Gets the messages of the latest put.
  double getById() {
    return timed(1, [this](int i) {
      m_Helper.setMessageId(m_Ids[i]);
      require(m_Helper.getOne(&m_Body) == 0);
    });
  }

 private:
  double timed(int operationsACommit, auto operation) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < MESSAGES; ++i) {
      operation(i);
      if ((i + 1) % operationsACommit == 0) require(m_Helper.commit());
    }
    return std::chrono::duration<double>{std::chrono::steady_clock::now() - start}.count();
  }

  AmqHelper m_Helper;
  ManagedBuffer m_Body;
  std::vector<std::string> m_Ids{MESSAGES};
};

/// The same operations in a Java process that times itself. Its options go on the end of the broker's URI.
class JavaClient {
 public:
  JavaClient(const std::string& uri, const std::string& queue, const std::string& options = {})
      : m_Process(Testing::jmsPeer("serve", uri + options, queue, std::string(BODY_SIZE, 'x'))) {
    open(m_Orders, uri, queue + ".orders");
    open(m_Results, uri, queue + ".results");
  }

  double put(int putsACommit) { return order("put " + std::to_string(MESSAGES) + ' ' + std::to_string(putsACommit)); }
  double get() { return order("get " + std::to_string(MESSAGES)); }
  double getById() { return order("getById " + std::to_string(MESSAGES)); }
  /// Takes the messages of that many puts off the queue.
  void clear(int puts) { order("get " + std::to_string(puts * MESSAGES)); }

 private:
  double order(const std::string& text) {
    ManagedBuffer buffer;
    buffer.copyFrom(text);
    m_Orders.putOne(buffer, false);
    if (m_Results.getOne(&buffer, false, false) != 0) throw std::runtime_error(m_Process.errors());
    return std::stod(buffer.str()) / 1e9;
  }

  Testing::ChildProcess m_Process;
  AmqHelper m_Orders;
  AmqHelper m_Results;
};

struct Times {
  std::map<int, std::vector<double>> put;  ///< by puts a commit
  std::vector<double> get, getById;
};

/// Leaves the client's queue empty.
void runRound(auto& client, Times& times) {
  times.put[1].push_back(client.put(1));
  times.get.push_back(client.get());
  times.put[10].push_back(client.put(10));
  times.getById.push_back(client.getById());
  times.put[100].push_back(client.put(100));
  times.get.push_back(client.get());
}

void runPuts(JavaClient& client, Times& times) {
  for (const int putsACommit : PUTS_A_COMMIT) times.put[putsACommit].push_back(client.put(putsACommit));
  client.clear(static_cast<int>(std::size(PUTS_A_COMMIT)));
}

double medianRate(std::vector<double> seconds) {
  std::ranges::sort(seconds);
  return MESSAGES / seconds[seconds.size() / 2];
}

std::string commits(int putsACommit) {
  return putsACommit == 1 ? "a commit each" : std::to_string(putsACommit) + " a commit";
}

}  // namespace

// Our client has the broker answer every put under syncpoint, so that a commit never hides a refused put; by default
// the Java client does not, and only its safe mode does the same work.
void runComparisons() {
  const Testing::PrivateBroker broker;
  OurClient ourClient{broker.uri()};
  JavaClient javaClient{broker.uri(), "theirs"};
  JavaClient safeJavaClient{broker.uri(), "theirs.safe", "?jms.alwaysSyncSend=true"};

  Times ours, java, safeJava, traced;
  for (int round = 0; round < WARM_UP_ROUNDS + ROUNDS; ++round) {
    if (round == WARM_UP_ROUNDS) ours = java = safeJava = {};
    runRound(ourClient, ours);
    runRound(javaClient, java);
    runPuts(safeJavaClient, safeJava);
  }
  FileOutputter::setTerminated(false);
  for (int round = 0; round < 3; ++round) runRound(ourClient, traced);

  const auto line = [](const std::string& name, const std::vector<double>& ourSeconds,
                       const std::vector<double>& theirSeconds, const std::vector<double>& tracedSeconds,
                       std::optional<Bound> bound) {
    report(name, {medianRate(ourSeconds), medianRate(theirSeconds), "/s", medianRate(tracedSeconds)}, bound);
  };
  for (const int putsACommit : PUTS_A_COMMIT) {
    const std::string name = "put, 1 KB, " + commits(putsACommit) + " / Java client";
    line(name + ", every put answered", ours.put[putsACommit], safeJava.put[putsACommit], traced.put[putsACommit],
         atLeast(1.0));
    line(name, ours.put[putsACommit], java.put[putsACommit], traced.put[putsACommit], std::nullopt);
  }
  line("get, 1 KB, a commit each / Java client", ours.get, java.get, traced.get, atLeast(1.0));
  line("get by id, 1 KB, a commit each / Java client", ours.getById, java.getById, traced.getById, atLeast(1.0));
}

}  // namespace Qirvo::Bench
