#pragma once

#include <string>

#include "AbstractWatcher.h"
#include "InstrumentedObject.h"
#include "TransportHelper.h"

namespace Qirvo {

/// Browses a queue and reports each message to the pool, with its id, group id and length. It takes nothing off the
/// queue, so a message that stays there is reported again on the next pass. It outlasts any failure of the broker.
class QIRVO_BASE_API MqWatcher : public AbstractWatcher, public InstrumentedObject {
 public:
  /// Watch option: report only the messages that close a group.
  static constexpr int NOTIFY_GROUPS = 1;
  /// The watch options at first; this bit has no effect.
  static constexpr int NOTIFY_MESSAGES = 2;
  /// Watch option: do not report a message whose last notification still waits in the pool.
  static constexpr int NOTIFY_UNIQUE = 4;

  /// Counter: how deep the queue was at its latest count in this pass; 0 between passes.
  static constexpr char INPUT_Q_DEPTH[] = "INPUT_Q_DEPTH";

  /// Set the helper type before starting.
  explicit MqWatcher(NotificationPool* pool, std::string queue = {}, std::string queueManager = {},
                     std::string uri = {}, const std::string& ignored = {});
  MqWatcher(const MqWatcher&) = default;
  MqWatcher& operator=(const MqWatcher&) = default;
  ~MqWatcher() override { stopScan(); }

  /// These restart a running scan.
  void setHelperType(const TransportHelper::TRANSPORT_HELPER_TYPE& type) { changeWhileStopped(m_HelperType, type); }
  void setQueue(const std::string& queue);
  void setQueueManager(const std::string& queueManager) { changeWhileStopped(m_QueueManager, queueManager); }
  void setTransportURI(const std::string& uri) { changeWhileStopped(m_TransportURI, uri); }

  /// With a key repository the watcher connects over TLS. Call these while it is stopped.
  void setSSLKeyRepository(const std::string& repository) { m_SSLKeyRepository = repository; }
  void setSSLCypherSpec(const std::string& cipherSpec) { m_SSLCypherSpec = cipherSpec; }
  void setSSLPeerName(const std::string& peerName) { m_SSLPeerName = peerName; }

 protected:
  void internalScan() override;

 private:
  void scanUntilStopped(TransportHelper& helper, NotificationPool& pool);
  bool tryPass(TransportHelper& helper, NotificationPool& pool, bool reconnect);
  void connect(TransportHelper& helper, bool force);
  void browse(TransportHelper& helper, NotificationPool& pool);
  void rest(TransportHelper& helper);
  bool report(const TransportHelper& helper, NotificationPool& pool);

  TransportHelper::TRANSPORT_HELPER_TYPE m_HelperType{};
  std::string m_Queue;
  std::string m_QueueManager;
  std::string m_TransportURI;
  std::string m_SSLKeyRepository;
  std::string m_SSLCypherSpec;
  std::string m_SSLPeerName;
};

}  // namespace Qirvo
