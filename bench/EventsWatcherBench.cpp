#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "Collaboration.h"
#include "Comparison.h"
#include "DatabaseProvider.h"
#include "Files.h"
#include "QueueWatching.h"
#include "Site.h"

namespace Qirvo::Bench {
namespace {

using namespace std::chrono_literals;
using namespace Testing;
using Clock = std::chrono::steady_clock;

constexpr int BACKLOG = 5000;
constexpr int SHALLOW_BACKLOG = 2000;
constexpr int DEEP_BACKLOG = 20000;
constexpr char TYPICAL_MESSAGE[] = "Message routed to its destination";

const NameValueCollection ROTATING_TRACES{{"LogMaxLines", "100000"}, {"LogMaxExtraFiles", "3"}};

AppException typicalEvent() {
  return eventFrom(Collaboration::EmptyGuid(), TYPICAL_MESSAGE, EventType::Info,
                   {{"Queue", "PAYMENTS.OUTGOING"}, {"Reference", "E2E-2015-0427-000123"}, {"Amount", "1250.00"}});
}

/// A connection of the benchmark's own to the event table.
class EventTable {
 public:
  explicit EventTable(const Site& site) { m_Database->Connect(site.database.connectionString()); }

  void insert(const AppException& event) {
    ParametersVector parameters;
    const auto add = [&](DataType::DATA_TYPE type) {
      parameters.push_back(m_Factory->createParameter(type));
      return parameters[parameters.size() - 1];
    };
    add(DataType::CHAR_TYPE)->setString(Collaboration::GenerateGuid());
    add(DataType::LONGINT_TYPE)->setLong(-1);
    for (const std::string& text :
         {event.getCorrelationId(), event.getPid(), event.getEventType().ToString(), event.getMachineName(),
          event.getCreatedDateTime(), event.getMessage(), std::string{"no class"},
          event.getAdditionalInfo()->ToString(), event.getException()}) {
      add(DataType::CHAR_TYPE)->setString(text);
    }
    m_Database->BeginTransaction();
    m_Database->ExecuteNonQueryCached(DataCommand::SP, "INSERTEVENT", parameters);
    m_Database->EndTransaction(TransactionType::COMMIT);
  }

  void clear() { m_Database->ExecuteNonQuery(DataCommand::TEXT, "TRUNCATE events RESTART IDENTITY"); }
  double size() { return number("coalesce(max(id), 0)"); }
  /// From the first row to the last.
  double rowsPerSecond() { return number("count(*) / extract(epoch FROM max(stored) - min(stored))"); }
  /// The typical events that followed the first one, and the seconds that they took: the rows of a watcher's own
  /// start are left out.
  std::pair<double, double> typicalEventsAfterTheFirst() {
    const std::string typical = std::string{" WHERE message = '"} + TYPICAL_MESSAGE + "'";
    return {number("count(*) - 1", typical), number("extract(epoch FROM max(stored) - min(stored))", typical)};
  }

  void awaitSize(double rows, std::chrono::milliseconds interval) {
    for (const auto deadline = Clock::now() + 5min; size() < rows; std::this_thread::sleep_for(interval)) {
      if (Clock::now() > deadline) throw std::runtime_error("The events did not arrive");
    }
  }

 private:
  double number(const std::string& expression, const std::string& condition = "") {
    const std::unique_ptr<DataSet> rows{m_Database->ExecuteQuery(
        DataCommand::TEXT, "SELECT (" + expression + ")::text AS answer FROM events" + condition)};
    return std::stod(rows->getCellValue(0, "ANSWER")->getString());
  }

  std::unique_ptr<DatabaseProviderFactory> m_Factory{DatabaseProvider::GetFactory(PrivateDatabase::PROVIDER)};
  std::unique_ptr<Database> m_Database{m_Factory->createDatabase()};
};

void addBacklog(const Site& site, int events = BACKLOG) {
  site.publish(std::vector<AppException>(events, typicalEvent()));
}

/// Has a watcher of its own drain a new backlog, and returns what the table then shows.
template <class Measure>
auto drainWithWatcher(const Site& site, EventTable& table, int backlog, Measure measure) {
  table.clear();
  addBacklog(site, backlog);
  WatcherProcess watcher{site.configuration(ROTATING_TRACES), WatcherProcess::Pauses::REAL};
  table.awaitSize(1 + backlog, 100ms);
  const auto figure = measure();
  watcher.stop();
  return figure;
}

double drainWithBareLoop(const Site& site, EventTable& table) {
  table.clear();
  addBacklog(site);
  const auto helper = site.connect();
  const AppException event = typicalEvent();
  ManagedBuffer buffer;
  while (helper->getOne(&buffer) == TransportHelper::MESSAGE_FOUND) {
    table.insert(event);
    if (!helper->commit()) throw std::runtime_error("The bare loop could not commit");
  }
  return table.rowsPerSecond();
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

/// The medians of three rounds, taken in turn, each round in the other order than the one before.
template <class Ours, class Reference>
Figures rates(Ours ours, Reference reference) {
  std::vector<double> our;
  std::vector<double> their;
  for (int round = 0; round < 3; ++round) {
    if (round % 2 == 0) our.push_back(ours());
    their.push_back(reference());
    if (round % 2 == 1) our.push_back(ours());
  }
  return {median(our), median(their), "/s"};
}

void compareDraining(const Site& site, EventTable& table) {
  report("backlog of 5,000 events, traced / bare get-insert loop",
         rates(
             // The first row is the watcher's own registration, so its connecting to the broker counts too.
             [&] { return drainWithWatcher(site, table, BACKLOG, [&] { return table.rowsPerSecond(); }); },
             [&] { return drainWithBareLoop(site, table); }),
         atLeast(0.75));
}

/// Typical events that went into the table and the seconds that they took, over one or more drains.
struct Drained {
  double events = 0;
  double seconds = 0;
};

/// Adds the backlogs, each drained by a watcher of its own, from its first event into the table to its last, so that
/// no watcher's start counts.
void drainAtDepth(const Site& site, EventTable& table, int depth, int backlogs, Drained& drained) {
  for (int backlog = 0; backlog < backlogs; ++backlog) {
    const auto [events, seconds] =
        drainWithWatcher(site, table, depth, [&] { return table.typicalEventsAfterTheFirst(); });
    drained.events += events;
    drained.seconds += seconds;
  }
}

// Each round drains as many events in shallow backlogs as in the deep one, half of them before it and half after it,
// so that the disk, which the durable commits wait for, and the machine's other work weigh on both sides alike.
void compareDepths(const Site& site, EventTable& table) {
  constexpr int shallowBacklogs = DEEP_BACKLOG / SHALLOW_BACKLOG;
  std::vector<double> deep;
  std::vector<double> shallow;
  for (int round = 0; round < 3; ++round) {
    Drained deepOne;
    Drained shallowOnes;
    drainAtDepth(site, table, SHALLOW_BACKLOG, shallowBacklogs / 2, shallowOnes);
    drainAtDepth(site, table, DEEP_BACKLOG, 1, deepOne);
    drainAtDepth(site, table, SHALLOW_BACKLOG, shallowBacklogs - shallowBacklogs / 2, shallowOnes);
    deep.push_back(deepOne.events / deepOne.seconds);
    shallow.push_back(shallowOnes.events / shallowOnes.seconds);
  }
  report("backlog of 20,000 events / ten of 2,000 around it, traced", {median(deep), median(shallow), "/s"},
         atLeast(0.85));
}

double processorSeconds(pid_t process) {
  std::istringstream stat{readFile("/proc/" + std::to_string(process) + "/stat")};
  // The name in parentheses may hold blanks; user and system time are the 12th and 13th fields after it.
  stat.ignore(std::numeric_limits<std::streamsize>::max(), ')');
  std::string field;
  for (int skipped = 0; skipped < 11; ++skipped) stat >> field;
  double user = 0;
  double system = 0;
  stat >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void reportBrokerLoad(const Site& site) {
  constexpr std::chrono::duration<double> SPAN = 20s;
  const double before = processorSeconds(site.broker.pid());
  std::this_thread::sleep_for(SPAN);
  report("idle watcher, broker's processor time / elapsed time",
         {processorSeconds(site.broker.pid()) - before, SPAN.count(), "s"}, atMost(0.01));
}

void compareLatency(const Site& site, EventTable& table) {
  std::chrono::duration<double> slowest{};
  for (int sample = 0; sample < 20; ++sample) {
    // So that the events come at every moment of the watcher's pause between two looks at the queue.
    std::this_thread::sleep_for(100ms + sample * 5ms);
    const double rows = table.size();
    const auto start = Clock::now();
    site.publish({typicalEvent()});
    table.awaitSize(rows + 1, 1ms);
    slowest = std::max<std::chrono::duration<double>>(slowest, Clock::now() - start);
  }
  report("slowest of 20 events into the table, idle / 300 ms", {slowest.count(), 0.3, "s"}, atMost(1));
}

double residentMegabytes(pid_t pid) {
  const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
  return std::stod(status.substr(status.find("VmRSS:") + 6)) / 1024;
}

void compareMemory(const Site& site, EventTable& table, pid_t watcher) {
  const auto residentAfter = [&](int backlogs) {
    for (int backlog = 0; backlog < backlogs; ++backlog) {
      const double rows = table.size();
      addBacklog(site);
      table.awaitSize(rows + BACKLOG, 100ms);
    }
    return residentMegabytes(watcher);
  };
  const double early = residentAfter(1);
  report("memory after 50,000 events / after 5,000", {residentAfter(9), early, "MB"}, atMost(1.05));
}

}  // namespace

void runComparisons() {
  Site site{PrivateDatabase::Commits::DURABLE};
  EventTable table{site};
  {
    // These come first, since they also warm the broker up.
    WatcherProcess watcher{site.configuration(ROTATING_TRACES), WatcherProcess::Pauses::REAL};
    site.awaitProcessed();
    compareLatency(site, table);
    reportBrokerLoad(site);
    compareMemory(site, table, watcher.process().pid());
    watcher.stop();
  }
  compareDraining(site, table);
  compareDepths(site, table);
  compareAnnouncing(site.broker.uri());
}

}  // namespace Qirvo::Bench
