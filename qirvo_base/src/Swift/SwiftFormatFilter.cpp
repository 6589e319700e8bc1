/*
 * Chooses the LAU operation from the SERVICE header and the direction, and writes what Lau returns
 * to the output. The output is written only after Lau has returned, which is why a refused message
 * cannot leave a partial result.
 */
#include "Swift/SwiftFormatFilter.h"

#include "Swift/Lau.h"
#include "Trace.h"

namespace Qirvo {
namespace {

/// Keeps the maximum size of the buffer, also when there is nothing to write.
void writeWithinLimit(ManagedBuffer& buffer, std::string_view bytes) {
  if (bytes.empty()) return buffer.allocate(0);
  buffer.copyFrom(bytes, buffer.max_size());
}

}  // namespace

AbstractFilter::FilterResult SwiftFormatFilter::ProcessMessage(WorkItem<ManagedBuffer> input,
                                                               WorkItem<ManagedBuffer> output,
                                                               NameValueCollection& headers, bool asClient) {
  const std::string service = headers[SERVICE_KEY];
  // A missing buffer on either side is traced and still counts as Completed.
  if (!input.get() || !output.get()) {
    QIRVO_TRACE("SwiftFormatFilter not applied!. Service: " << service);
    return Completed;
  }
  QIRVO_DEBUG("Applying SwiftFormatFilter filter with service: " << service);

  const std::string key = headers[LAU_KEY];
  const std::string_view message = input.get()->view();
  ManagedBuffer& result = *output.get();
  if (service == SAA_FIN) {
    if (asClient) {
      result.copyFrom(Lau::checkFin(message, key));
    } else {
      result.copyFrom(Lau::signFin(message, key));
    }
  } else if (service == SAA_FILEACT && !asClient) {
    // Signing does not depend on a key being present, whereas the client branch below does.
    writeWithinLimit(result, Lau::signFileAct(message, key));
  } else if (service == SAA_FILEACT && (!key.empty() || Lau::isStrictFormat(message))) {
    writeWithinLimit(result, Lau::checkFileAct(message, key));
  } else {
    // Besides other services, this takes a FileAct message on the client side that has neither a
    // key nor the strict format.
    result.copyFrom(*input.get());
  }
  return Completed;
}

}  // namespace Qirvo
