#include <cstdlib>

#include "ActiveMq/Cms/CMSException.h"
#include "ActiveMq/OpenWire/Incoming.h"
#include "Fuzzer.h"
#include "Utf8.h"

namespace Qirvo {
namespace {

/// Every message must be fit to be recorded, and to be sent on to the dead-letter queue.
void inspect(const cms::Message& message) {
  for (const auto& [name, value] : message.properties) {
    message.getLongProperty(name);
    message.getBooleanProperty(name);
    if (!Utf8::isValid(name)) std::abort();
  }
  if (!Utf8::isValid(message.correlationId) || !Utf8::isValid(message.type)) std::abort();
  if (message.kind == cms::Message::UNREADABLE && !message.body.empty()) std::abort();
}

}  // namespace

void fuzz(std::string_view input) {
  try {
    while (const auto frame = OpenWire::takeFrame(input)) {
      const auto* dispatch = std::get_if<OpenWire::Dispatch>(&*frame);
      if (dispatch && dispatch->delivery) inspect(dispatch->delivery->message);
    }
  } catch (const cms::CMSException&) {
  }
}

}  // namespace Qirvo
