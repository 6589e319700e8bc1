#include <stdexcept>

#include "ActiveMq/AmqHelper.h"
#include "Base64.h"
#include "NameTable.h"
#include "Secrets.h"
#include "Trace.h"

namespace Qirvo {
namespace {

constexpr char MESSAGE_ID[] = "MessageID";
constexpr char APPLICATION_NAME[] = "AppName";
constexpr char REPLY_BROKER_URI[] = "ReplyBrokerURI";

constexpr Named<TransportHelper::TRANSPORT_MESSAGE_TYPE> TYPE_NAMES[] = {
    {TransportHelper::MQMT_DATAGRAM, "MQMT_DATAGRAM"},
    {TransportHelper::MQMT_REPLY, "MQMT_REPLY"},
    {TransportHelper::MQMT_REQUEST, "MQMT_REQUEST"},
    {TransportHelper::MQMT_REPORT, "MQMT_REPORT"}};

std::string_view ToString(TransportHelper::TRANSPORT_MESSAGE_TYPE type) {
  if (const auto name = nameOf(TYPE_NAMES, type)) return *name;
  throw std::runtime_error("Unknown message type");
}

TransportHelper::TRANSPORT_MESSAGE_TYPE ToTransportMessageType(std::string_view name) {
  if (const auto type = valueOf(TYPE_NAMES, name)) return *type;
  QIRVO_TRACE("Unknown message type. Assuming MQMT_DATAGRAM");
  return TransportHelper::MQMT_DATAGRAM;
}

}  // namespace

void AmqHelper::setMessageFormat(const std::string& format) {
  // Not a table of the file: at load time the name constants may not be initialised yet.
  const Named<cms::Message::Kind> formats[] = {{cms::Message::TEXT, TransportHelper::TMT_STRING},
                                               {cms::Message::TEXT, TransportHelper::TMT_RF_HEADER_2},
                                               {cms::Message::BYTES, TransportHelper::TMT_NONE}};
  const auto kind = valueOf(formats, format);
  if (!kind) throw std::logic_error("Unknown message format");
  m_Format = *kind;
}

std::string AmqHelper::getLastReplyQueueManager() const { return Secrets::Masked(m_BrokerUri); }

void AmqHelper::setHeaders(cms::Message& message) const {
  message.type = ToString(m_MessageType);
  if (m_UsePassed.messageId) message.properties[MESSAGE_ID] = m_MessageId;
  if (m_UsePassed.correlationId) message.correlationId = m_CorrelationId;
  if (m_UsePassed.groupId) message.properties[QIRVOGROUPID] = m_GroupId;
  if (m_UsePassed.applicationName) message.properties[APPLICATION_NAME] = m_ApplicationName;
  if (m_MessageType == MQMT_REQUEST) {
    message.replyTo = cms::Destination::queue(m_ReplyQueue);
    message.properties[REPLY_BROKER_URI] = m_ReplyBrokerUri;
  }
}

void AmqHelper::setLastMessageInfo(const cms::Message& message) {
  setLastMessageBodyInfo(message);
  setLastMessageIds(message);
  setLastMessageReplyData(message);
  m_MessageType = ToTransportMessageType(message.type);
  m_Feedback = message.getLongProperty(FEEDBACK);
  m_ApplicationName = message.getStringProperty(APPLICATION_NAME);
  QIRVO_DEBUG("Message Type : [" << message.type << "]");
  m_PutTimestamp = message.timestamp;
  m_LastInGroup = message.propertyExists(QIRVOGROUPID) && message.getBooleanProperty(QIRVOLASTINGROUP);
}

void AmqHelper::setLastMessageBodyInfo(const cms::Message& message) {
  m_MessageLength = message.bodyLength();
  if (message.kind != cms::Message::UNREADABLE) m_Format = message.kind;
}

void AmqHelper::setLastMessageIds(const cms::Message& message) {
  resetUsePassedIds();
  const bool grouped = message.propertyExists(QIRVOGROUPID) && message.propertyExists(QIRVOGROUPSEQ);
  m_MessageId = Base64::encode(message.id);
  m_CorrelationId = Base64::encode(message.correlationId);
  m_GroupId = grouped ? Base64::encode(message.getStringProperty(QIRVOGROUPID)) : "";
  m_GroupSequence = grouped ? message.getIntProperty(QIRVOGROUPSEQ) : 0;
  QIRVO_DEBUG("Message id : [" << m_MessageId << "]");
  QIRVO_DEBUG("Correlation id : [" << m_CorrelationId << "]");
  QIRVO_DEBUG("Group id : [" << m_GroupId << "]");
  QIRVO_DEBUG("Sequence id : [" << m_GroupSequence << "]");
}

// A message without a reply-to leaves the previous one's in place.
void AmqHelper::setLastMessageReplyData(const cms::Message& message) {
  if (!message.replyTo) return;
  const bool toQueue = message.replyTo->kind == cms::Destination::QUEUE;
  m_ReplyQueue = toQueue ? message.replyTo->name : "";
  m_ReplyBrokerUri = toQueue ? message.getStringProperty(REPLY_BROKER_URI) : "";
}

long AmqHelper::noMessage() const {
  if (m_UsePassed.messageId)
    QIRVO_DEBUG("No message matching passed messageid [" << Base64::encode(m_MessageId) << "]");
  if (m_UsePassed.correlationId) {
    QIRVO_DEBUG("No message matching passed correlid [" << Base64::encode(m_CorrelationId) << "]");
  }
  if (m_UsePassed.groupId) QIRVO_DEBUG("No message matching passed groupid [" << Base64::encode(m_GroupId) << "]");
  return NO_MESSAGE;
}

void AmqHelper::resetUsePassedIds() {
  m_UsePassed = {};
  m_Selector.clear();
}

}  // namespace Qirvo
