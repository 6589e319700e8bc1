/*
 * Passes conversions between events and XML on to EventXml, and adds format(), which makes a
 * failure fit the publisher: an AppException from an ordinary one, an empty result from the
 * default one.
 */
#include "AbstractLogPublisher.h"

#include "EventXml.h"
#include "Trace.h"

namespace Qirvo {

std::string AbstractLogPublisher::FormatException(const AppException& event) { return EventXml::format(event); }

xercesc::DOMDocument* AbstractLogPublisher::SerializeToXml(const AppException& event) {
  // Gives up the smart pointer's ownership, so the document leaks unless the caller releases it.
  return EventXml::toDocument(event).release();
}

std::string AbstractLogPublisher::SerializeToXmlStr(const AppException& event) { return EventXml::toText(event); }

AppException AbstractLogPublisher::DeserializeFromXml(const xercesc::DOMDocument* document) {
  return EventXml::read(document);
}

std::optional<std::string> AbstractLogPublisher::format(const AppException& event) const {
  try {
    return FormatException(event);
  } catch (const std::exception& error) {
    // Traced before the choice below, since for the default publisher this is the only sign of the
    // failure.
    QIRVO_TRACE("Unable to format exception. " << error.what());
    if (!m_Default) throw AppException("Unable to format exception", error);
  } catch (...) {
    constexpr auto failure = "Unable to format exception. [unknown error]";
    QIRVO_TRACE(failure);
    if (!m_Default) throw AppException(failure);
  }
  return std::nullopt;
}

}  // namespace Qirvo
