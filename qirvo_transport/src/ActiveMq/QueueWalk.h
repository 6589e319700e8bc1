#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>

#include "ActiveMq/Cms/Message.h"

namespace Qirvo {

namespace Client {
class Session;
}

/// The walk of peek through one queue, from its head to its end. It looks at the queue a page at a time, and closes its
/// browser before it hands the page out: while a browser is open, the broker works for it at each dispatch to any
/// consumer of the queue, the more the deeper the queue. Each look begins at the head and passes over what the walk has
/// handed out, so that the walk gets past the messages that stay on the queue, however many they are.
class QueueWalk {
 public:
  /// A message as a look found it, without its body.
  struct Peeked {
    cms::Message message;
    std::size_t length;
  };

  /// The selector chooses the messages of the walk.
  QueueWalk(std::string queue, std::string selector);

  const std::string& queue() const { return m_Queue; }

  /// The walk's next message, in queue order; nothing once it has handed out all that its looks found. A message that
  /// comes back to the queue after the walk went past it, or that was consumed meanwhile, may be handed out out of
  /// turn. Throws cms::CMSException when the broker fails. The session must be the same for the whole walk.
  std::optional<Peeked> next(Client::Session& session);
  /// How many messages of the walk the queue held at the latest look, when that look saw to its end.
  std::optional<std::size_t> depth() const { return m_Depth; }

 private:
  void look(Client::Session& session);

  std::string m_Queue;
  std::string m_Selector;
  std::deque<Peeked> m_Page;
  /// What the walk has handed out and the latest look still found on the queue, or what was handed out since.
  std::unordered_set<std::string> m_HandedOut;
  bool m_AtEnd = false;
  std::chrono::steady_clock::time_point m_LookedAt;
  std::optional<std::size_t> m_Depth;
};

}  // namespace Qirvo
