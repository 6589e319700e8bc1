#include "DatabaseExceptions.h"

namespace Qirvo {
namespace {

constexpr char NO_ARGUMENT[] = "No argument";

std::string asWarning(const std::string& message) { return "Database operation warning [" + message + "] "; }

}  // namespace

DBWarningException::DBWarningException() : AppException(NO_ARGUMENT, EventType::Warning) {}

DBWarningException::DBWarningException(const std::string& message, EventType::EventTypeEnum type,
                                       const NameValueCollection* additionalInfo)
    : AppException(asWarning(message), type, additionalInfo) {}

DBErrorException::DBErrorException() : AppException(NO_ARGUMENT) {}

DBErrorException::DBErrorException(const std::string& message, EventType::EventTypeEnum type,
                                   const NameValueCollection* additionalInfo)
    : AppException("Database operation error [" + message + "]", type, additionalInfo) {}

DBConnectionLostException::DBConnectionLostException() : AppException(NO_ARGUMENT) {}

DBConnectionLostException::DBConnectionLostException(const std::string& message, EventType::EventTypeEnum type,
                                                     const NameValueCollection* additionalInfo)
    : AppException("Lost connection to database [" + message + "]", type, additionalInfo) {}

DBNoUpdatesException::DBNoUpdatesException() : AppException(NO_ARGUMENT, EventType::Warning) {}

DBNoUpdatesException::DBNoUpdatesException(const std::string& message, EventType::EventTypeEnum type,
                                           const NameValueCollection* additionalInfo)
    : AppException(asWarning(message), type, additionalInfo) {}

}  // namespace Qirvo
