/*
 * Hands an event to the registered publishers whose filter accepts its type, and to the default
 * publisher when none of them took it. A publisher that throws is reported to the default one and
 * counts as not having taken the event. One recursive mutex guards the list and the default, so
 * clearAll can call clearRegistered while holding it.
 */
#include "PublisherList.h"

#include <utility>

#include "ScreenLogPublisher.h"
#include "Trace.h"
#include "TypeName.h"

namespace Qirvo {

void PublisherList::add(PublisherPtr publisher) {
  const std::lock_guard lock{m_Mutex};
  m_Registered.push_back(std::move(publisher));
}

void PublisherList::setDefault(PublisherPtr publisher) {
  const std::lock_guard lock{m_Mutex};
  // The publisher must not be null, and it is marked before the move empties the pointer.
  publisher->setDefault(true);
  m_Default = std::move(publisher);
}

void PublisherList::ensureDefault() {
  const std::lock_guard lock{m_Mutex};
  if (!m_Default) m_Default = std::make_unique<ScreenLogPublisher>();
}

void PublisherList::clearRegistered() {
  const std::lock_guard lock{m_Mutex};
  // The list is already empty when the old publishers are destroyed, so a destructor that calls
  // back in does not meet them.
  const auto leaving = std::exchange(m_Registered, {});
}

void PublisherList::clearAll() {
  const std::lock_guard lock{m_Mutex};
  clearRegistered();
  m_Default.reset();
}

void PublisherList::dispatch(const AppException& event) {
  const std::lock_guard lock{m_Mutex};
  bool taken = false;
  for (const PublisherPtr& publisher : m_Registered) {
    if (publisher->eventFilter() & event.getEventType().getType()) taken |= offer(*publisher, event);
  }
  if (!taken) publishToDefault(event);
}

bool PublisherList::offer(AbstractLogPublisher& publisher, const AppException& event) {
  try {
    publisher.Publish(event);
    return true;
  } catch (const AppException& failure) {
    report(failure, "The error was : " + failure.getMessage(), event);
  } catch (const std::exception& failure) {
    report(AppException{""}, std::string{"The error was : "} + failure.what(), event);
  } catch (...) {
    report(AppException{""}, "The error is unknown", event);
  }
  return false;
}

void PublisherList::report(AppException failure, const std::string& reason, const AppException& event) {
  failure.setMessage("LogManager was unable to publish to custom publisher [" +
                     demangle(typeid(AbstractLogPublisher*)) + "]. " + reason);
  QIRVO_TRACE(failure.getMessage());
  QIRVO_TRACE(event);
  publishToDefault(failure);
}

void PublisherList::publishToDefault(const AppException& event) {
  try {
    if (m_Default) m_Default->Publish(event);
  } catch (...) {
    // Swallowed because no further publisher is left to tell, and an exception escaping here would
    // keep dispatch from reaching the remaining publishers.
    QIRVO_TRACE("Failed to publish to default publisher");
  }
}

}  // namespace Qirvo
