// A message is acknowledged last, once its body is in the caller's buffer and its copies are sent. Whatever throws
// before that leaves it on the broker, even if the caller goes on to commit.

#include <algorithm>
#include <stdexcept>

#include "ActiveMq/AmqHelper.h"
#include "ActiveMq/Client/Consumer.h"
#include "ActiveMq/QueueWalk.h"
#include "Narrow.h"
#include "ThisThread.h"
#include "Trace.h"

namespace Qirvo {
namespace {

using Client::Consumer;
using OpenWire::Delivery;

bool isReadable(const cms::Message& message) { return message.kind != cms::Message::UNREADABLE; }

bool fits(const cms::Message& message, std::size_t room) { return isReadable(message) && message.body.size() <= room; }

std::size_t roomIn(const ManagedBuffer& buffer, bool replaces) {
  return buffer.type() == ManagedBuffer::REFERENCE && !replaces ? buffer.size() : ManagedBuffer::DEFAULT_MAX_SIZE;
}

template <class Step>
auto asGetError(Step step) {
  try {
    return step();
  } catch (const cms::CMSException& error) {
    throw std::runtime_error("Error geting one message. Reason : " + std::string{error.what()});
  }
}

bool discardOne(Consumer& source, std::chrono::milliseconds timeout) {
  const auto delivery = source.receive(timeout);
  if (delivery) source.acknowledge(*delivery);
  return delivery.has_value();
}

}  // namespace

long AmqHelper::getOne(ManagedBuffer* buffer, bool syncpoint, bool) { return doGetOne(buffer, false, syncpoint); }

long AmqHelper::getOne(unsigned char* bytes, std::size_t size, bool syncpoint) {
  if (!bytes) throw std::logic_error("NULL buffer");
  QIRVO_DEBUG("Getting one message - wrapper");
  ManagedBuffer buffer{bytes, ManagedBuffer::REFERENCE, size};
  const long result = getOne(&buffer, syncpoint, false);
  QIRVO_DEBUG("Got one message - wrapper");
  return result;
}

long AmqHelper::getOne(bool syncpoint) {
  ManagedBuffer dropped;
  return getOne(&dropped, syncpoint, false);
}

long AmqHelper::doGetOne(ManagedBuffer* buffer, bool discard, bool transacted) {
  if (!discard && !buffer) throw std::logic_error("Can't write to NULL managedbuffer");
  if (!openQueueToGet(transacted)) return noMessage();
  Consumer& source = *consumer(transacted);
  QIRVO_DEBUG("Getting one message");
  if (discard) {
    QIRVO_DEBUG("Calling get message... Message data will be discarded");
    return asGetError([&] { return discardOne(source, m_Timeout); }) ? MESSAGE_FOUND : NO_MESSAGE;
  }

  QIRVO_DEBUG("Calling get message... Buffer size : " << buffer->size());
  auto delivery = asGetError([&] { return receiveReadable(source); });
  long result = NO_MESSAGE;
  if (delivery) {
    result = asGetError([&] { return accept(source, *delivery, *buffer, transacted, std::nullopt); });
    if (result == DEAD_LETTERED && m_LastInGroup && transacted) endUnasked([this] { return commit(); });
  } else {
    result = reopenAfterEmptyGet();
  }
  QIRVO_DEBUG((result == MESSAGE_FOUND ? "Get one message DONE " : "Get one message FAILED "));
  return result;
}

// No message has an id that no selector can hold: one beyond the broker's length, or no text that Java could hold.
bool AmqHelper::openQueueToGet(bool transacted) {
  try {
    openQueue(transacted, "");
    return true;
  } catch (const cms::InvalidSelectorException&) {
    if (m_Selector.empty()) throw;
    return false;
  }
}

// An unreadable message is passed over unacknowledged, so it comes back until its delivery count has it abandoned.
std::optional<Delivery> AmqHelper::receiveReadable(Consumer& source) {
  for (;;) {
    auto delivery = source.receive(m_Timeout);
    if (!delivery || isReadable(delivery->message) || isToBeAbandoned(delivery->message)) return delivery;
    QIRVO_TRACE("Passing over message [" << delivery->message.id << "], which is neither text nor bytes");
  }
}

// A group's item replaces whatever the buffer held, and goes to the dead-letter queue without a copy to the backup
// queue.
long AmqHelper::accept(Consumer& source, Delivery& delivery, ManagedBuffer& buffer, bool transacted,
                       std::optional<int> itemSequence) {
  cms::Message& message = delivery.message;
  const bool abandoned = isToBeAbandoned(message);
  const bool groupItem = itemSequence.has_value();
  if (abandoned && !fits(message, roomIn(buffer, groupItem))) {
    recordWithoutBody(message, buffer);
  } else {
    if (!isReadable(message)) throw std::runtime_error("Unknown message type");
    writeToBuffer(message, buffer, groupItem);
    setLastMessageInfo(message);
  }
  if (!abandoned || !groupItem) copyToBackupQueue(message, transacted);
  if (abandoned) abandon(message, transacted, itemSequence);
  source.acknowledge(delivery);
  return abandoned ? DEAD_LETTERED : MESSAGE_FOUND;
}

void AmqHelper::abandon(cms::Message& message, bool transacted, std::optional<int> itemSequence) {
  QIRVO_TRACE("AutoAbandon set to " << m_AutoAbandon << "message is moved to deadletter.");
  if (itemSequence) {
    QIRVO_TRACE("Message in batch exceed backoutcount, sequence for dequeued mesage is [" << *itemSequence << "]");
  }
  putToDeadLetterQueue(message, transacted);
}

long AmqHelper::reopenAfterEmptyGet() {
  noMessage();
  QIRVO_DEBUG("No message found on attempt :0");
  QIRVO_DEBUG("Attempting reopen of queue");
  endUnasked([this] {
    rollback();
    return false;
  });
  reconnect();
  return NO_MESSAGE;
}

long AmqHelper::getGroupMessage(ManagedBuffer* buffer, const std::string& groupId, bool& backoutExceeded) {
  Client::Session& transaction = session();
  requireQueueName();
  if (!buffer) throw std::logic_error("NULL buffer");

  const auto lastRead = m_GroupSequences.find(groupId);
  const int sequence = lastRead == m_GroupSequences.end() ? 1 : lastRead->second + 1;
  Consumer source{transaction, m_QueueName,
                  selectorTerm(QIRVOGROUPID, groupId) + " AND " + QIRVOGROUPSEQ + "=" + std::to_string(sequence)};
  auto delivery = source.receive(m_Timeout);
  if (!delivery) return NO_MESSAGE;

  const long result = accept(source, *delivery, *buffer, true, sequence);
  if (result == DEAD_LETTERED) backoutExceeded = true;
  if (m_LastInGroup) {
    m_GroupSequences.erase(groupId);
    QIRVO_DEBUG("Message is LAST");
  } else {
    m_GroupSequences[groupId] = sequence;
  }
  return result;
}

// In the dead-letter queue itself there is nowhere to move a message to.
bool AmqHelper::isToBeAbandoned(const cms::Message& message) const {
  return m_AutoAbandon >= 1 && message.deliveryCount >= m_AutoAbandon && m_QueueName != m_BackoutQueue;
}

void AmqHelper::writeToBuffer(const cms::Message& message, ManagedBuffer& buffer, bool replaces) {
  // Recorded first, so that a caller whose buffer is too small can tell how large a one it needs.
  setLastMessageBodyInfo(message);
  QIRVO_DEBUG("Message length : " << m_MessageLength << " / Buffer size : " << buffer.size());
  switch (replaces ? ManagedBuffer::ADOPT : buffer.type()) {
    case ManagedBuffer::ADOPT: return buffer.copyFrom(message.body);
    case ManagedBuffer::REFERENCE:
      if (buffer.size() < m_MessageLength) throw std::runtime_error("Buffer size not big enough for message data.");
      std::ranges::copy(message.body, reinterpret_cast<char*>(buffer.buffer()));
      return;
    default: throw std::runtime_error("Can't write to buffer");
  }
}

// Callers read the buffer after DEAD_LETTERED too: they must find neither an earlier message nor a length beyond it.
void AmqHelper::recordWithoutBody(const cms::Message& message, ManagedBuffer& buffer) {
  setLastMessageInfo(message);
  m_MessageLength = 0;
  if (buffer.type() != ManagedBuffer::REFERENCE) buffer.truncate(0);
}

void AmqHelper::copyToBackupQueue(cms::Message& message, bool transacted) {
  if (m_UseBackupQueue && !send(m_BackupQueue, message, transacted) && transacted) {
    throw std::runtime_error("Unable to put the message to backup queue [" + m_BackupQueue + "].");
  }
}

long AmqHelper::peek(const std::string& queue, bool) {
  Client::Session& owner = session();
  if (!m_Walk || m_Walk->queue() != queue) m_Walk = std::make_unique<QueueWalk>(queue, m_Selector);
  QIRVO_DEBUG("Peeking queue [" << queue << "]");
  // A message of another kind is shown too: only a get can move it on to the dead-letter queue.
  const auto peeked = m_Walk->next(owner);
  QIRVO_DEBUG("Peeked");
  m_PeekedDepth = m_Walk->depth() ? narrow<long>(*m_Walk->depth()) : -1;

  if (!peeked) {
    m_Walk.reset();
    return noMessage();
  }
  setLastMessageInfo(peeked->message);
  m_MessageLength = peeked->length;
  return MESSAGE_FOUND;
}

// A message that comes is handed to the lookout, which gives it back, uncounted, for whoever takes it, as it closes at
// the end of every wait. The broker can also hand it one as the wait times out, which nobody else could get while the
// lookout lived.
bool AmqHelper::awaitMessage(const std::string& queue, std::chrono::milliseconds patience) {
  Consumer lookout{session(false), queue, ""};
  QIRVO_DEBUG("Waiting for a message on queue [" << queue << "]");
  const auto came =
      lookout.glimpse(Internal::waitLength(patience), [] { return !ThisThread::StopRequested(); }).has_value();
  lookout.close();
  return came;
}

long AmqHelper::getQueueDepth(const std::string& queue) {
  Client::Session& owner = session();
  const std::string& name = queue.empty() ? m_QueueName : queue;
  if (name.empty()) throw std::logic_error("Queue name not specified");

  long depth = 0;
  try {
    for (Consumer browser{owner, name, "", Consumer::BROWSE, Consumer::WHOLE_QUEUE}; browser.browse();) ++depth;
  } catch (const cms::CMSException& error) {
    QIRVO_TRACE("Error trying to get depth for queue: [" << name << "]. Reason: " << error.what());
  }
  return depth;
}

void AmqHelper::clearMessages() {
  Consumer source{session(false), m_QueueName, ""};
  while (discardOne(source, m_Timeout)) {
  }
}

}  // namespace Qirvo
