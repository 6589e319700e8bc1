#include "ActiveMq/Client/Consumer.h"

#include <utility>

#include "Trace.h"

namespace Qirvo::Client {

Consumer::Consumer(Session& session, const std::string& queue, std::string selector, Purpose purpose,
                   std::int32_t prefetch)
    : m_Session(session),
      m_Subscription{.queue = cms::Destination::queue(queue),
                     .selector = std::move(selector),
                     .browser = purpose == BROWSE,
                     .prefetch = purpose == BROWSE ? prefetch : 0} {
  m_Session.subscribe(m_Subscription);
}

Consumer::~Consumer() {
  try {
    close();
  } catch (const std::exception& error) {
    QIRVO_TRACE("Closing consumer failed. Reason : " << error.what());
  }
}

std::optional<OpenWire::Delivery> Consumer::receive(std::chrono::milliseconds timeout) {
  if (!m_Session.isSubscribed(m_Subscription)) m_Session.subscribe(m_Subscription);
  return m_Session.receive(m_Subscription, timeout);
}

}  // namespace Qirvo::Client
