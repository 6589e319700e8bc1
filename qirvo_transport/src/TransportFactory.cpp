// The operations of TransportHelper that know what is built on it.

#include <memory>
#include <stdexcept>

#include "ActiveMq/AmqHelper.h"
#include "LogManager.h"
#include "MQLogPublisher.h"
#include "NameTable.h"
#include "StringUtil.h"
#include "Trace.h"
#include "TransportHelper.h"

namespace Qirvo {
namespace {

constexpr Named<TransportHelper::TRANSPORT_HELPER_TYPE> TYPE_NAMES[] = {
    {TransportHelper::WMQ, "WMQ"}, {TransportHelper::AMQ, "AMQ"}, {TransportHelper::AQ, "AQ"}};

constexpr char PUBLISHER[] = "Log.PublisherToMQ";
constexpr char TYPE[] = "Log.PublisherMQ.Type";
constexpr char QUEUE_MANAGER[] = "Log.PublisherMQ.QM";
constexpr char QUEUE[] = "Log.PublisherMQ.Q";
constexpr char URI[] = "Log.PublisherMQ.URI";
constexpr char EVENT_FILTER[] = "Log.PublisherMQ.EventFilter";

/// Null, after an event that says so, when the queue is not named.
std::unique_ptr<MQLogPublisher> configuredPublisher(const NameValueCollection& settings) {
  if (!settings.ContainsKey(TYPE)) {
    QIRVO_DEBUG("No Mq Publisher type specified");
    throw AppException("Missing Log.PublisherMQ.Type for MQ publisher in config file. Default value");
  }
  if (!settings.ContainsKey(QUEUE_MANAGER) || !settings.ContainsKey(QUEUE)) {
    QIRVO_DEBUG("No queue or queue manager for the mq publisher");
    LogManager::Publish(AppException{"Missing Log.PublisherMQ.Q(M) for MQ publisher in config file."});
    return nullptr;
  }

  // Only a WMQ queue manager can be found without a URI.
  auto publisher = std::make_unique<MQLogPublisher>(settings[QUEUE_MANAGER], settings[QUEUE],
                                                    settings.ContainsKey(URI) ? settings[TYPE] : "WMQ", settings[URI]);
  if (const std::string* filter = settings.find(EVENT_FILTER)) {
    publisher->setEventFilter(StringUtil::ParseInt(*filter));
    QIRVO_DEBUG("Setting mq publisher event filter to [" << publisher->eventFilter() << "]");
  } else {
    QIRVO_DEBUG("Setting mq publisher event filter to default [" << publisher->eventFilter() << "]");
  }
  return publisher;
}

}  // namespace

TransportHelper* TransportHelper::CreateHelper(const TRANSPORT_HELPER_TYPE& type) {
  QIRVO_DEBUG("Create MQ factory");
  if (type != AMQ) throw std::logic_error("Message queue provider not set [None]");
  return std::make_unique<AmqHelper>().release();
}

TransportHelper::TRANSPORT_HELPER_TYPE TransportHelper::parseTransportType(const std::string& name) {
  if (const auto type = valueOf(TYPE_NAMES, name)) return *type;
  throw std::invalid_argument("Transport Helper tpe [" + name + "] not found.");
}

AbstractLogPublisher* TransportHelper::createMqLogPublisher(const NameValueCollection& settings, bool& isDefault) {
  isDefault = false;
  for (const auto& [key, role] : settings.getData()) {
    auto publisher = key == PUBLISHER ? configuredPublisher(settings) : nullptr;
    if (!publisher || (role != "true" && role != "default")) continue;
    isDefault = role == "default";
    if (!isDefault) QIRVO_DEBUG("Added mq publisher [" << settings[QUEUE_MANAGER] << "] [" << settings[QUEUE] << "]");
    return publisher.release();
  }
  return nullptr;
}

}  // namespace Qirvo
