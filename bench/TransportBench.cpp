#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "ActiveMq/AmqHelper.h"
#include "Comparison.h"
#include "FileOutputter.h"
#include "JmsPeer.h"
#include "PrivateBroker.h"

namespace Qirvo::Bench {
namespace {

constexpr int MESSAGES = 200;
constexpr int WARM_UP_ROUNDS = 15;
constexpr int ROUNDS = 21;
constexpr std::size_t BODY_SIZE = 1024;

void open(AmqHelper& helper, const std::string& uri, const char* queue) {
  helper.connect("", uri, false);
  helper.openQueue(queue);
  helper.setTimeout(120'000);
}

void require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("A message went missing");
}

/// Each operation moves MESSAGES messages, with a commit for each, and returns the seconds that it took.
class OurClient {
 public:
  explicit OurClient(const std::string& uri) {
    open(m_Helper, uri, "ours");
    m_Body.copyFrom(std::string(BODY_SIZE, 'x'));
  }

  double put() {
    return timed([this](int i) {
      m_Helper.putOne(m_Body, true);
      m_Ids[i] = m_Helper.getLastMessageId();
    });
  }

  double get() {
    return timed([this](int) { require(m_Helper.getOne(&m_Body) == 0); });
  }

  double getById() {
    return timed([this](int i) {
      m_Helper.setMessageId(m_Ids[i]);
      require(m_Helper.getOne(&m_Body) == 0);
    });
  }

 private:
  double timed(auto operation) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < MESSAGES; ++i) {
      operation(i);
      require(m_Helper.commit());
    }
    return std::chrono::duration<double>{std::chrono::steady_clock::now() - start}.count();
  }

  AmqHelper m_Helper;
  ManagedBuffer m_Body;
  std::vector<std::string> m_Ids{MESSAGES};
};

/// The same operations in a Java process that times itself.
class JavaClient {
 public:
  explicit JavaClient(const std::string& uri)
      : m_Process(Testing::jmsPeer("serve", uri, "theirs", std::string(BODY_SIZE, 'x'))) {
    open(m_Orders, uri, "orders");
    open(m_Results, uri, "results");
  }

  double put() { return order("put"); }
  double get() { return order("get"); }
  double getById() { return order("getById"); }

 private:
  double order(const std::string& operation) {
    ManagedBuffer text;
    text.copyFrom(operation + ' ' + std::to_string(MESSAGES));
    m_Orders.putOne(text, false);
    if (m_Results.getOne(&text, false, false) != 0) throw std::runtime_error(m_Process.errors());
    return std::stod(text.str()) / 1e9;
  }

  Testing::ChildProcess m_Process;
  AmqHelper m_Orders;
  AmqHelper m_Results;
};

struct Times {
  std::vector<double> put, get, getById;
};

void runRound(auto& client, Times& times) {
  times.put.push_back(client.put());
  times.get.push_back(client.get());
  times.put.push_back(client.put());
  times.getById.push_back(client.getById());
}

double medianRate(std::vector<double> seconds) {
  std::ranges::sort(seconds);
  return MESSAGES / seconds[seconds.size() / 2];
}

}  // namespace

void runComparisons() {
  const Testing::PrivateBroker broker;
  OurClient ourClient{broker.uri()};
  JavaClient javaClient{broker.uri()};

  Times ours, java, traced;
  for (int round = 0; round < WARM_UP_ROUNDS + ROUNDS; ++round) {
    if (round == WARM_UP_ROUNDS) ours = java = {};
    runRound(ourClient, ours);
    runRound(javaClient, java);
  }
  FileOutputter::setTerminated(false);
  for (int round = 0; round < 3; ++round) runRound(ourClient, traced);

  const auto line = [&](const std::string& name, std::vector<double> Times::*operation) {
    report(name + ", 1 KB, a commit each / Java client",
           {medianRate(ours.*operation), medianRate(java.*operation), "/s", medianRate(traced.*operation)},
           atLeast(1.0));
  };
  line("put", &Times::put);
  line("get", &Times::get);
  line("get by id", &Times::getById);
}

}  // namespace Qirvo::Bench
