#include <stdexcept>

#include "ActiveMq/AmqHelper.h"
#include "ActiveMq/Client/Session.h"
#include "Narrow.h"
#include "ScopeExit.h"
#include "ThisThread.h"
#include "Trace.h"
#include "TraceAndThrow.h"

namespace Qirvo {
namespace {

constexpr std::chrono::seconds RETRY_PAUSE{10};

ManagedBuffer referTo(unsigned char* bytes, std::size_t size) {
  if (!bytes) throw std::logic_error("NULL buffer");
  return ManagedBuffer{bytes, ManagedBuffer::REFERENCE, size};
}

}  // namespace

void AmqHelper::putOne(unsigned char* bytes, std::size_t size, bool syncpoint) {
  const ManagedBuffer buffer = referTo(bytes, size);
  QIRVO_DEBUG("Putting one message - wrapper");
  putOne(buffer, syncpoint);
  QIRVO_DEBUG("One message put - wrapper");
}

void AmqHelper::putOne(const ManagedBuffer& buffer, bool syncpoint) {
  QIRVO_DEBUG("Putting one message");
  cms::Message message = newMessage(buffer.view());
  putOne(message, syncpoint);
}

void AmqHelper::putOne(unsigned char* bytes, std::size_t size, cms::Message& message) {
  const ManagedBuffer buffer = referTo(bytes, size);
  const std::string_view body = buffer.view();
  message.body = m_Format == cms::Message::TEXT ? body.substr(0, body.find('\0')) : body;
  putOne(message, true);
  m_MessageLength = size;
}

void AmqHelper::putOne(cms::Message& message, bool syncpoint) {
  const ScopeExit forgetPassedValues{[this] {
    resetUsePassedIds();
    m_Format = cms::Message::TEXT;
    m_MessageType = MQMT_DATAGRAM;
  }};
  const bool mayRetry = !session().hasUncommittedWork();
  QIRVO_DEBUG("Putting one message");
  try {
    setHeaders(message);
    sendToCurrentQueue(message, syncpoint, mayRetry);
  } catch (const cms::CMSException& error) {
    QIRVO_TRACE(error.what());
    throw;
  }
  setLastMessageInfo(message);
  QIRVO_DEBUG("One message put");
}

void AmqHelper::putOneRequest(unsigned char* bytes, std::size_t size, const std::string& replyQueue,
                              const std::string& replyQueueManager, TransportReplyOptions&) {
  const ManagedBuffer buffer = referTo(bytes, size);
  QIRVO_DEBUG("Putting one request - wrapper");
  m_ReplyBrokerUri = replyQueueManager;
  m_ReplyQueue = replyQueue;
  m_MessageType = MQMT_REQUEST;
  putOne(buffer, true);
  QIRVO_DEBUG("One request put - wrapper");
}

void AmqHelper::putOneReply(unsigned char* bytes, std::size_t size, long feedback, TRANSPORT_MESSAGE_TYPE type) {
  const ManagedBuffer buffer = referTo(bytes, size);
  QIRVO_DEBUG("Putting one reply - wrapper");
  m_MessageType = type;
  cms::Message message = newMessage();
  message.properties[FEEDBACK] = std::int64_t{feedback};
  putOne(buffer.buffer(), size, message);
  QIRVO_DEBUG("One reply put - wrapper");
}

void AmqHelper::putOneReply(const ManagedBuffer& buffer, long feedback) {
  putOneReply(buffer.buffer(), buffer.size(), feedback, MQMT_REPLY);
}

void AmqHelper::putGroupMessage(ManagedBuffer* buffer, const std::string& groupId, long sequence, bool last) {
  if (!buffer) throw std::logic_error("Empty payload");
  openQueue("");
  cms::Message message = newMessage(buffer->view());
  message.properties = {{QIRVOGROUPID, groupId}, {QIRVOGROUPSEQ, narrow<std::int32_t>(sequence)}};
  if (last) message.properties[QIRVOLASTINGROUP] = true;
  putOne(message, true);
}

void AmqHelper::putToDeadLetterQueue(cms::Message& message, bool transacted) {
  QIRVO_DEBUG("Putting one message to deadletter queue");
  if (m_BackoutQueue == m_QueueName) return;
  if (!send(m_BackoutQueue, message, transacted)) {
    QIRVO_TRACE_AND_THROW("Unable to put the message to backout/dead letter queue.");
  }
  QIRVO_DEBUG("One message put to deadletter queue [" << m_BackoutQueue << "]");
}

cms::Message* AmqHelper::createMsg() const { return std::make_unique<cms::Message>(newMessage()).release(); }

cms::Message AmqHelper::newMessage(std::string_view body) const { return {m_Format, std::string{body}}; }

// Reconnecting rolls the transaction back, so it is no remedy once that holds any work.
void AmqHelper::sendToCurrentQueue(cms::Message& message, bool syncpoint, bool mayRetry) {
  if (send(m_QueueName, message, syncpoint, false)) return;
  const std::string failure = "Put message to [" + m_QueueName + "] failed.";
  QIRVO_TRACE(failure);
  if (mayRetry) {
    QIRVO_DEBUG("Retry #2 in 10 seconds ... ");
    ThisThread::Pause(RETRY_PAUSE);
    reconnect();
    if (send(m_QueueName, message, syncpoint, false)) return;
  }
  throw std::runtime_error(failure);
}

bool AmqHelper::send(const std::string& queue, cms::Message& message, bool transacted, bool confirmed) {
  if (!m_Session) throw std::logic_error("NULL producer can't send messages.");
  try {
    session(transacted)
        .send(cms::Destination::queue(queue), message,
              confirmed ? Client::Session::AT_ONCE : Client::Session::AT_COMMIT);
    return true;
  } catch (const cms::InvalidDestinationException& error) {
    QIRVO_TRACE("Error sending message. Producer does not have a valid destination. " << error.what());
  } catch (const cms::MessageFormatException& error) {
    QIRVO_TRACE("Error sending message. Message is invalid. " << error.what());
  } catch (const cms::CMSException& error) {
    QIRVO_TRACE("ActiveMQ internal error occured while sending message. " << error.what());
  }
  return false;
}

}  // namespace Qirvo
