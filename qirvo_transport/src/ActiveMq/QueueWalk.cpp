#include "ActiveMq/QueueWalk.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "ActiveMq/Client/Consumer.h"
#include "Narrow.h"

namespace Qirvo {
namespace {

using namespace std::chrono_literals;

/// The new messages that a look gathers at least: as many as it passes over, so that it transfers each message of the
/// queue at most twice on average, however many stay.
constexpr std::size_t PAGE = 10000;
/// After this, what a look found is looked at again, so that not too much of it can have been consumed meanwhile.
constexpr auto PAGE_LIFETIME = 30s;

QueueWalk::Peeked withoutBody(cms::Message message) {
  const std::size_t length = message.bodyLength();
  std::string{}.swap(message.body);
  message.original.content.reset();
  return {std::move(message), length};
}

}  // namespace

QueueWalk::QueueWalk(std::string queue, std::string selector)
    : m_Queue(std::move(queue)), m_Selector(std::move(selector)) {}

std::optional<QueueWalk::Peeked> QueueWalk::next(Client::Session& session) {
  if (m_Page.empty() ? !m_AtEnd : std::chrono::steady_clock::now() > m_LookedAt + PAGE_LIFETIME) look(session);
  if (m_Page.empty()) return std::nullopt;
  Peeked peeked = std::move(m_Page.front());
  m_Page.pop_front();
  m_HandedOut.insert(peeked.message.id);
  return peeked;
}

// The broker sends a browser no more than its prefetch, which is room enough for the messages handed out before, a page
// of new ones and the end of the queue. Nothing needs acknowledging, and once the browser is closed the broker has
// nothing left to send.
void QueueWalk::look(Client::Session& session) {
  m_Page.clear();
  m_AtEnd = false;
  m_LookedAt = std::chrono::steady_clock::now();
  const std::size_t room = m_HandedOut.size() + std::max(PAGE, m_HandedOut.size()) + 1;
  Client::Consumer browser{session, m_Queue, m_Selector, Client::Consumer::BROWSE, narrow<std::int32_t>(room)};
  std::unordered_set<std::string> stillThere;
  std::size_t seen = 0;
  while (seen < room) {
    auto delivery = browser.browse();
    if (!delivery) {
      m_AtEnd = true;
      break;
    }
    ++seen;
    if (auto found = m_HandedOut.extract(delivery->message.id)) {
      stillThere.insert(std::move(found));
    } else {
      m_Page.push_back(withoutBody(std::move(delivery->message)));
    }
  }
  m_HandedOut = std::move(stillThere);
  m_Depth = m_AtEnd ? std::optional{seen} : std::nullopt;
}

}  // namespace Qirvo
