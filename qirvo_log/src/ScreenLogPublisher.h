#pragma once

#include "AbstractLogPublisher.h"
#include "LogExport.h"

namespace Qirvo {

/// Writes each event to standard error: three lines for people, then the event XML.
class QIRVO_LOG_API ScreenLogPublisher : public AbstractLogPublisher {
 public:
  void Publish(const AppException& event) override;
};

}  // namespace Qirvo
