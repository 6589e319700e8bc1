/*
 * Writes the readable summary first and the XML in a second write, so an event that cannot be
 * formatted still leaves its summary.
 */
#include "ScreenLogPublisher.h"

#include "TraceLog.h"

namespace Qirvo {

void ScreenLogPublisher::Publish(const AppException& event) {
  writeToStandardError(
      " *** Exception : " + event.getMessage() + "\n *** Exception type : " + event.getEventType().ToString() +
      "\n *** Exception additional info : " + std::to_string(event.getAdditionalInfo()->getCount()) + "\n");
  if (const auto xml = format(event)) writeToStandardError(*xml + "\n");
}

}  // namespace Qirvo
