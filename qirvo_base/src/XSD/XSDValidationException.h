#pragma once

#include <string>

#include "AppException.h"
#include "BaseExport.h"

namespace Qirvo {

/// A message did not pass its schema. The reason is the additional information "Invalid_reason".
class QIRVO_BASE_API XSDValidationException : public AppException {
 public:
  XSDValidationException(const std::string& messageId, const std::string& schema, const std::string& reason,
                         EventType::EventTypeEnum type = EventType::Error,
                         const NameValueCollection* additionalInfo = nullptr)
      : AppException("Message [" + messageId + "] not valid to schema [" + schema + "]", type, additionalInfo) {
    addAdditionalInfo("Invalid_reason", reason);
  }
};

}  // namespace Qirvo
