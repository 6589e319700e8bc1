#include "MQLogPublisher.h"

#include <utility>

#include "Trace.h"

namespace Qirvo {
namespace {

constexpr char QUEUE_MANAGER[] = "Queue manager";
constexpr char QUEUE[] = "Queue";

}  // namespace

MQLogPublisher::MQLogPublisher(std::string queueManager, std::string queue, const std::string& transportType,
                               std::string uri)
    : m_QueueManager(std::move(queueManager)), m_Queue(std::move(queue)), m_Uri(std::move(uri)) {
  try {
    m_Helper.reset(TransportHelper::CreateHelper(TransportHelper::parseTransportType(transportType)));
  } catch (const std::exception& error) {
    const NameValueCollection info{{QUEUE_MANAGER, m_QueueManager}};
    throw AppException("Unable to create MQ log publisher", error, EventType::Error, &info);
  }
}

MQLogPublisher::~MQLogPublisher() {
  try {
    m_Helper->closeQueue();
    m_Helper->disconnect();
  } catch (const std::exception&) {
    QIRVO_TRACE("An error occured when disconnecting from MQ");
  }
}

void MQLogPublisher::Publish(const AppException& event) {
  auto xml = formatOrTrace(event);
  try {
    if (xml) put(std::move(*xml));
  } catch (const std::exception& error) {
    m_Connected = false;
    const NameValueCollection info{{QUEUE_MANAGER, m_QueueManager}, {QUEUE, m_Queue}};
    if (!isDefault()) throw AppException("Unable to publish to MQ", error, EventType::Error, &info);
  }
}

std::optional<std::string> MQLogPublisher::formatOrTrace(const AppException& event) const {
  try {
    return format(event);
  } catch (const AppException&) {
    QIRVO_TRACE("Exception serialized to string [" << SerializeToXmlStr(event) << "]");
    throw;
  }
}

void MQLogPublisher::put(std::string xml) {
  if (!m_Connected) {
    m_Helper->connect(m_QueueManager, m_Uri, false);
    m_Helper->openQueue(m_Queue);
    m_Connected = true;
  }
  m_Helper->putOne(reinterpret_cast<unsigned char*>(xml.data()), xml.size(), false);
}

}  // namespace Qirvo
