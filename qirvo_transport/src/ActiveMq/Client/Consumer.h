#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ActiveMq/Client/Session.h"

namespace Qirvo::Client {

/// Reads one queue for as long as it lives: the owner of a subscription. The session must outlive it.
class Consumer {
 public:
  enum Purpose { RECEIVE, BROWSE };

  /// A browser's prefetch that no queue reaches, so that nothing needs acknowledging: the socket alone sets the pace.
  static constexpr std::int32_t WHOLE_QUEUE = 1 << 30;

  /// An empty selector selects every message. A browser is sent that many messages before it waits for more; with 0,
  /// one for each browse.
  Consumer(Session& session, const std::string& queue, std::string selector, Purpose purpose = RECEIVE,
           std::int32_t prefetch = 0);
  Consumer(const Consumer&) = delete;
  Consumer& operator=(const Consumer&) = delete;
  ~Consumer();

  const std::string& queue() const { return m_Subscription.queue.name; }
  const std::string& selector() const { return m_Subscription.selector; }

  /// As the session's operations of these names.
  std::optional<OpenWire::Delivery> receive(std::chrono::milliseconds timeout);
  void acknowledge(const OpenWire::Delivery& delivery) { m_Session.acknowledge(m_Subscription, delivery); }
  std::optional<OpenWire::Delivery> browse() { return m_Session.browse(m_Subscription); }
  std::optional<OpenWire::Delivery> glimpse(std::chrono::milliseconds patience, const std::function<bool()>& isWanted) {
    return m_Session.glimpse(m_Subscription, patience, isWanted);
  }

  /// What the destructor does, for a caller that wants to hear of a failure.
  void close() { m_Session.unsubscribe(m_Subscription); }

 private:
  Session& m_Session;
  OpenWire::Subscription m_Subscription;
};

}  // namespace Qirvo::Client
