/*
 * Builds events that carry their own origin and, as text, the exception that caused them. The
 * constructor with an inner exception delegates to the plain one and then converts the inner
 * exception at once, so that need not outlive the call. The derived types only compose a message.
 */
#include "AppException.h"

#include "EventXml.h"
#include "Platform.h"
#include "TimeUtil.h"
#include "Trace.h"
#include "TypeName.h"

namespace Qirvo {

AppException::AppException(std::string message, EventType::EventTypeEnum type,
                           const NameValueCollection* additionalInfo)
    : m_EventType(type),
      m_Severity(type == EventType::Info ? EventSeverity::Info : EventSeverity::Transient),
      m_Message(std::move(message)) {
  setAdditionalInfo(additionalInfo);
  setBasicExceptionInfo();
}

AppException::AppException(const std::string& message, const std::exception& inner, EventType::EventTypeEnum type,
                           const NameValueCollection* additionalInfo)
    : AppException(message.empty() ? inner.what() : message, type, additionalInfo) {
  setException(inner);
}

void AppException::setException(const std::exception& inner) {
  // While a constructor runs, the type of *this is AppException even for a derived object. An
  // inner plain AppException is then stored as event XML, and an inner MqException as its type
  // name and message.
  if (typeid(inner) == typeid(*this)) {
    QIRVO_DEBUG("Serialize inner AppException");
    m_Exception = EventXml::format(static_cast<const AppException&>(inner));
  } else {
    m_Exception = typeName(inner) + " : " + inner.what();
  }
  QIRVO_DEBUG("Inner exception saved : " << m_Exception);
}

void AppException::addAdditionalInfo(std::string name, std::string value) {
  m_AdditionalInfo.Add(std::move(name), std::move(value));
}

void AppException::setAdditionalInfo(std::string_view name, std::string value) {
  m_AdditionalInfo.ChangeValue(name, std::move(value));
}

void AppException::setAdditionalInfo(const NameValueCollection* info) {
  // Null empties the collection; it does not leave the old entries in place.
  m_AdditionalInfo = info ? *info : NameValueCollection{};
}

void AppException::setBasicExceptionInfo() {
  m_MachineName = Platform::GetMachineName();
  m_CorrelationId = Collaboration::EmptyGuid();
  // The pattern yields exactly 19 characters, as in 2001-02-03-04.05.06.
  m_CreatedDateTime = TimeUtil::Get("%Y-%m-%d-%H.%M.%S", 19);
}

std::ostream& operator<<(std::ostream& out, const AppException& event) {
  constexpr auto dashes = "--------------------------------------------\n";
  out << "\nApplication exception\n" << dashes;
  for (const auto& [name, value] : EventXml::fields(event)) out << '\t' << name << " [" << value << "]\n";
  out << dashes << "Additional info [" << event.getAdditionalInfo()->getCount() << "]\n" << dashes;
  for (const auto& [name, value] : event.getAdditionalInfo()->getData())
    out << "\t[" << name << "] = [" << value << "]\n";
  return out;
}

ArgumentNullException::ArgumentNullException(const std::string& argumentName, EventType::EventTypeEnum type,
                                             const NameValueCollection* additionalInfo)
    : AppException("Argument [" + argumentName + "] cannot be NULL.", type, additionalInfo) {}

// The code becomes part of the message: "Open failed" with 7 reads "Open failed - WMQ exception :
// Reason code : [7]."
MqException::MqException(const std::string& message, int reasonCode, EventType::EventTypeEnum type,
                         const NameValueCollection* additionalInfo)
    : AppException(message + " - WMQ exception : Reason code : [" + std::to_string(reasonCode) + "].", type,
                   additionalInfo),
      m_ReasonCode(reasonCode) {
  QIRVO_TRACE(getMessage());
}

}  // namespace Qirvo
