/*
 * Scans a queue in repeated passes and hands a notification for each message it finds to the pool.
 * internalScan creates a helper for the whole scan, and scanUntilStopped runs tryPass until the
 * watcher is stopped. A pass connects, browses from the front of the queue and then rests. A
 * failed pass leads to pauses and a forced reconnection, while a shutdown of the pool ends the
 * scan.
 */
#include "MQ/MqWatcher.h"

#include <chrono>
#include <memory>
#include <stdexcept>

#include "Narrow.h"
#include "Trace.h"
#include "TypeName.h"

namespace Qirvo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Used when the last look did not show an empty queue, so remaining messages are browsed again
// soon.
constexpr auto PAUSE_BETWEEN_PASSES = 100ms;
/// On an empty queue the helper waits for a message on the broker, which costs the broker less than looking again.
constexpr auto IDLE_PATIENCE = 2s;
// Spent twice after a failed pass, before and after the connection is dropped, which makes about
// 60 seconds between two attempts.
constexpr auto PAUSE_AFTER_FAILURE = 30s;

// A count transfers the whole queue, so the next one waits this many times as long as the last one took. Most of the
// time the helper knows the depth from its own look at the queue, and no count is needed.
constexpr int TIME_BETWEEN_COUNTS = 40;

constexpr char NO_POOL[] = "Message pool not created.";

void dropConnection(TransportHelper& helper) {
  QIRVO_TRACE("Last attempt to scan received an error. The next attempt will be made in 30 seconds");
  try {
    helper.closeQueue();
    helper.disconnect();
  } catch (...) {
    // The next pass forces a new connection, whatever became of this one.
  }
}

}  // namespace

MqWatcher::MqWatcher(NotificationPool* pool, std::string queue, std::string queueManager, std::string uri,
                     const std::string& /*ignored*/)
    : AbstractWatcher(pool),
      m_Queue(std::move(queue)),
      m_QueueManager(std::move(queueManager)),
      m_TransportURI(std::move(uri)) {
  setWatchOptions(NOTIFY_MESSAGES);
  // The entry is created here, before a scan can run. The scan changes its value through at() and
  // never inserts, because another thread may be walking the map.
  m_Counters[INPUT_Q_DEPTH] = 0;
}

void MqWatcher::setQueue(const std::string& queue) {
  QIRVO_DEBUG("Set queue : " << queue);
  changeWhileStopped(m_Queue, queue);
}

void MqWatcher::internalScan() {
  NotificationPool* pool = m_NotificationPool;
  if (!pool) {
    QIRVO_TRACE(NO_POOL);
    throw std::logic_error(NO_POOL);
  }
  try {
    // Made anew for each scan, so a changed helper type takes effect when the scan restarts, and
    // released however the scan ends.
    const std::unique_ptr<TransportHelper> helper{TransportHelper::CreateHelper(m_HelperType)};
    scanUntilStopped(*helper, *pool);
  } catch (const WorkPoolShutdown& shutdown) {
    QIRVO_TRACE(shutdown.what());
  }
  QIRVO_TRACE("MQ watcher terminated.");
}

void MqWatcher::scanUntilStopped(TransportHelper& helper, NotificationPool& pool) {
  // Starts as false so that the first pass forces a new connection, just as the pass after a
  // failure does.
  bool connected = false;
  while (shouldScan()) {
    connected = tryPass(helper, pool, !connected);
    if (!connected) {
      ThisThread::Pause(PAUSE_AFTER_FAILURE);
      dropConnection(helper);
      ThisThread::Pause(PAUSE_AFTER_FAILURE);
    }
    QIRVO_DEBUG("Wake and try again");
  }
}

bool MqWatcher::tryPass(TransportHelper& helper, NotificationPool& pool, bool reconnect) {
  try {
    QIRVO_DEBUG(passTime() << " - watcher checking queue [" << m_Queue << "] for new messages ... ");
    connect(helper, reconnect);
    browse(helper, pool);
    m_Counters.at(INPUT_Q_DEPTH) = 0;
    // Inside the try block, so a connection that breaks while the watcher waits for a message is
    // handled like one that breaks during browsing.
    rest(helper);
    return true;
  } catch (const WorkPoolShutdown&) {
    // Passed on to internalScan, which ends the scan. The handlers below would take it for a
    // broker failure and keep retrying.
    throw;
  } catch (const std::exception& error) {
    QIRVO_TRACE(typeName(error) << " encountered when scanning : " << error.what());
  } catch (...) {
    QIRVO_TRACE("Unhandled exception encountered when scanning. ");
  }
  return false;
}

void MqWatcher::connect(TransportHelper& helper, bool force) {
  // The key repository alone decides: without it the cipher specification and the peer name are
  // not used.
  if (m_SSLKeyRepository.empty()) {
    helper.connect(m_QueueManager, m_TransportURI, force);
  } else {
    helper.connect(m_QueueManager, m_TransportURI, m_SSLKeyRepository, m_SSLCypherSpec, m_SSLPeerName, force);
  }
  QIRVO_DEBUG("Connected to queue manager");
}

void MqWatcher::browse(TransportHelper& helper, NotificationPool& pool) {
  // Starts at the clock's epoch, so the first reported message of a pass may be counted at once if
  // the helper does not know the depth.
  Clock::time_point nextCount;
  // The first peek of a pass starts at the front and later ones move on. A skipped message also
  // clears the flag, so the browse does not begin again.
  for (bool first = true; helper.peek(m_Queue, first) == TransportHelper::MESSAGE_FOUND && isEnabled(); first = false) {
    if (!report(helper, pool)) continue;
    // A negative depth means that the helper does not know it, and only then is the costly count
    // considered.
    if (const long depth = helper.getPeekedDepth(); depth >= 0) {
      m_Counters.at(INPUT_Q_DEPTH) = narrow<unsigned long>(depth);
    } else if (const auto start = Clock::now(); start >= nextCount) {
      m_Counters.at(INPUT_Q_DEPTH) = narrow<unsigned long>(helper.getQueueDepth(m_Queue));
      // Measured from the start of the count: one that took 50 ms puts the next at least 2 seconds
      // after that start.
      nextCount = start + (Clock::now() - start) * TIME_BETWEEN_COUNTS;
    }
  }
}

void MqWatcher::rest(TransportHelper& helper) {
  // Only a known depth of 0 leads to the long wait; an unknown, negative depth gets the short
  // pause.
  if (helper.getPeekedDepth() == 0) {
    helper.awaitMessage(m_Queue, IDLE_PATIENCE);
  } else {
    ThisThread::Pause(PAUSE_BETWEEN_PASSES);
  }
}

/// False when the message was skipped, or the watcher was stopped meanwhile.
bool MqWatcher::report(const TransportHelper& helper, NotificationPool& pool) {
  const std::string id = helper.getLastMessageId();
  const std::string groupId = helper.getLastGroupId();
  QIRVO_DEBUG("New message available [" << id << "], [" << groupId << "] !");
  if (hasOption(NOTIFY_GROUPS) && !helper.isLastInGroup()) {
    QIRVO_DEBUG("Skipping group message ( notifications set for groups )");
    return false;
  }

  const Notification notification{std::make_unique<NotificationObject>(id, groupId, helper.getLastMessageLength())};
  traceWaitForPool();
  const bool added = hasOption(NOTIFY_UNIQUE) ? pool.addUniquePoolItem(id, notification, ThisThread::StopToken())
                                              : pool.addPoolItem(id, notification, ThisThread::StopToken());
  // A notification that was not added does not by itself give false. While the watcher is enabled
  // the message still counts as reported, and browse goes on to update the depth.
  if (!added && !isEnabled()) return false;
  QIRVO_DEBUG("Inserted notification in pool [" << id << "], [" << groupId << "]");
  return true;
}

}  // namespace Qirvo
