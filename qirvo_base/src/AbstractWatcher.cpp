#include "AbstractWatcher.h"

#include <stdexcept>
#include <system_error>

#include "LogManager.h"
#include "TimeUtil.h"
#include "Trace.h"
#include "TypeName.h"

namespace Qirvo {
namespace {

constexpr char UNHANDLED_EXCEPTION[] = "Exception encountered by watcher [unhandled exception]";

void traceCreation(int result) { QIRVO_DEBUG("Scan thread create result [" << result << "] errno [" << result << "]"); }

}  // namespace

void AbstractWatcher::setIdleCallback(IdleCallback callback, unsigned int timeoutSeconds) {
  m_IdleCallback = callback;
  m_IdleTimeout = timeoutSeconds;
}

void AbstractWatcher::setEnableRaisingEvents(bool enable) { enable ? startScan() : stopScan(); }

void AbstractWatcher::startScan() {
  if (m_Scan.enabled.exchange(true)) return;
  try {
    m_Scan.thread.start([this] { ScanInNewThread(*this); });
    traceCreation(0);
  } catch (const std::system_error& error) {
    m_Scan.enabled = false;
    traceCreation(error.code().value());
    throw std::runtime_error("Unable to create scan thread. [" + error.code().message() + "]");
  }
}

void AbstractWatcher::stopScan() noexcept {
  if (!isEnabled()) return;
  QIRVO_DEBUG("Stopping scan thread...");
  m_Scan.stop();
  QIRVO_DEBUG("Scan thread stopped.");
}

void AbstractWatcher::ScanInNewThread(AbstractWatcher& watcher) {
  QIRVO_TRACE("Watcher thread");
  try {
    watcher.internalScan();
  } catch (const std::exception& error) {
    QIRVO_TRACE(typeName(error) << " exception encountered by Watcher [" << error.what() << "]");
    LogManager::Publish(AppException{"Error encountered by watcher", error, EventType::Error});
  } catch (...) {
    QIRVO_TRACE(UNHANDLED_EXCEPTION);
    LogManager::Publish(UNHANDLED_EXCEPTION, EventType::Error);
  }
}

bool AbstractWatcher::shouldScan() const {
  const NotificationPool* pool = m_NotificationPool;
  return isEnabled() && !(pool && pool->isShuttingDown());
}

bool AbstractWatcher::addToPool(NotificationPool& pool, const Notification& notification) {
  const std::string id = notification.get()->getObjectId();
  traceWaitForPool();
  if (!pool.addPoolItem(id, notification, ThisThread::StopToken())) return false;
  QIRVO_DEBUG("Inserted notification in pool [" << id << "]");
  return true;
}

void AbstractWatcher::traceWaitForPool() {
  QIRVO_DEBUG("Waiting on notification pool to allow inserts - thread [" << ThisThread::Id() << "].");
}

std::string AbstractWatcher::passTime() { return TimeUtil::Get("%d/%m/%Y %H:%M:%S", 19); }

}  // namespace Qirvo
