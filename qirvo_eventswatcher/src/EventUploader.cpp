/*
 * Splits events into ordinary ones, which go straight into the event database, and management
 * events, which first act on the service they concern. Registration takes its own path because the
 * sender need not be known yet; the other management messages need a session id that the service
 * map can find. Whatever is stored passes through store, which looks the sender up by that id.
 * Outages travel up to the caller from all steps, while other refusals of a state or version are
 * dealt with here.
 */
#include "EventUploader.h"

#include <utility>

#include "Base64.h"
#include "Trace.h"

namespace Qirvo {
namespace {

// Stored as the service id when the session id of an event belongs to no known service, so the
// event is still kept.
constexpr long UNKNOWN_SERVICE = -1;

std::string reportOf(const AppException& event) {
  const std::string report = event.getAdditionalInfo("Report");
  return Base64::isBase64(report) ? Base64::decode(report) : report;
}

}  // namespace

EventUploader::EventUploader(EventsWatcherDbOp& databases, ServiceStateMap& services, std::string sessionId)
    : m_Databases(databases), m_Services(services), m_SessionId(std::move(sessionId)) {}

void EventUploader::Upload(const AppException& event) {
  QIRVO_DEBUG("Uploading message");
  if (event.getEventType().getType() != EventType::Management) {
    store(event);
  } else if (event.getMessage() == REGISTER) {
    registerService(event);
  } else {
    manage(event);
  }
}

void EventUploader::manage(const AppException& event) {
  // The pid of an event carries a session id. Past this check service holds a value, which the
  // branches below rely on.
  const auto service = m_Services.find(event.getPid());
  if (!service) return reportUnknownSender(event);

  const std::string& kind = event.getMessage();
  if (kind == PERFORMANCE) {
    QIRVO_DEBUG(service->name << " performance report : " << reportOf(event));
    // No name is given, so the session id alone tells the map which service is meant. The report
    // itself is traced and leaves no row.
    updateState({}, event, ServiceState::RUNNING);
  } else if (kind == TRACKING) {
    QIRVO_DEBUG(service->name << " tracking report : " << reportOf(event));
  } else if (kind == UNREGISTER) {
    // On a refusal updateState has already stored an error, so the unregistration is not recorded
    // as well.
    if (updateState({}, event, ServiceState::STOPPED)) storeAs(event, "Service [" + service->name + "] unregistered.");
  } else {
    storeAs(event, "Unknown management message : [" + kind + "]");
  }
}

void EventUploader::registerService(const AppException& event) {
  const std::string name = event.getAdditionalInfo(SERVICE_NAME);
  if (name.empty()) {
    const AppException error{"Missing required info for Register : [ServiceName]"};
    QIRVO_TRACE(error.getMessage());
    return storeOwn(error);
  }
  // The state comes first: if it is refused, neither the version nor the registration row is
  // written. A refused version, in contrast, does not hold back the row.
  if (!updateState(name, event, ServiceState::RUNNING)) return;
  updateVersion(name, event);
  storeAs(event, "Service [" + name + "] registered.");
}

void EventUploader::updateVersion(const std::string& serviceName, const AppException& event) {
  const NameValueCollection& info = *event.getAdditionalInfo();
  if (!info.ContainsKey(VERSION) || !info.ContainsKey(NAME)) {
    QIRVO_DEBUG("Service [" << serviceName << "] doesn't send version info");
    return;
  }
  try {
    m_Databases.UpdateServiceVersion(serviceName, info[NAME], info[VERSION], event.getMachineName(), info["Hash"]);
    QIRVO_DEBUG("Service [" << serviceName << "] [" << info[NAME] << "] version [" << info[VERSION] << "]");
  } catch (const std::exception& error) {
    // An outage must leave this method, or the registration would be stored with its version lost.
    // Any other failure costs the version alone.
    if (isOutage(error)) throw;
    QIRVO_TRACE("Failed to update service version [" << error.what() << "]");
  }
}

bool EventUploader::updateState(const std::string& serviceName, const AppException& event, int state) {
  try {
    m_Services.UpdateServiceState(serviceName, event.getPid(), state);
    return true;
  } catch (const std::exception& error) {
    // Rethrown before anything is stored, so that an outage leaves no error row for an event that
    // may be uploaded again.
    if (isOutage(error)) throw;
    storeOwn(AppException{"Failed to update service state", error});
    return false;
  }
}

void EventUploader::reportUnknownSender(AppException event) {
  QIRVO_TRACE("Service not registered but sending events. Session [" << event.getPid() << "]");
  // The message must be saved before setMessage replaces it. A Performance event from an unknown
  // session becomes a Warning with Original_event set to Performance.
  event.addAdditionalInfo("Original_machine", event.getMachineName());
  event.addAdditionalInfo("Original_event", event.getMessage());
  event.setMessage("Service not registered but sending events.");
  event.setEventType(EventType::Warning);
  storeOwn(std::move(event));
}

void EventUploader::storeAs(AppException event, const std::string& message) {
  QIRVO_DEBUG(message);
  event.setMessage(message);
  store(event);
}

void EventUploader::storeOwn(AppException event) {
  // Replaces the sender's session id, so that store looks up the watcher instead of the service
  // the event came from.
  event.setPid(m_SessionId);
  store(event);
}

void EventUploader::store(const AppException& event) {
  // Looked up at the last moment, so a registration is matched against the map as updateState left
  // it.
  const auto sender = m_Services.find(event.getPid());
  QIRVO_DEBUG("About to insert message");
  m_Databases.InsertEvent(sender ? sender->serviceId : UNKNOWN_SERVICE, event);
  QIRVO_DEBUG("Upload message complete.");
}

}  // namespace Qirvo
