/*
 * Takes OpenWire frames from the input one after another and inspects the message of each dispatch
 * that carries a delivery. A CMSException ends the run as a refusal, while a message that breaks a
 * rule of inspect aborts.
 */
#include <cstdlib>

#include "ActiveMq/Cms/CMSException.h"
#include "ActiveMq/OpenWire/Incoming.h"
#include "ActiveMq/OpenWire/JavaText.h"
#include "Fuzzer.h"

namespace Qirvo {
namespace {

bool isSendable(const std::string& text) { return OpenWire::JavaText::encode(text).has_value(); }

/// Every message must be fit to be recorded, and to be sent on to the dead-letter queue.
void inspect(const cms::Message& message) {
  for (const auto& [name, value] : message.properties) {
    // Called only to exercise the conversions on arbitrary values; the results are dropped.
    message.getLongProperty(name);
    message.getBooleanProperty(name);
    if (!isSendable(name)) std::abort();
  }
  if (!isSendable(message.correlationId) || !isSendable(message.type) || !isSendable(message.jmsGroupId)) std::abort();
  if (message.replyTo && !isSendable(message.replyTo->name)) std::abort();
  if (message.kind == cms::Message::UNREADABLE && !message.body.empty()) std::abort();
}

}  // namespace

void fuzz(std::string_view input) {
  try {
    // The loop ends only because takeFrame advances the input and finally yields no frame.
    while (const auto frame = OpenWire::takeFrame(input)) {
      const auto* dispatch = std::get_if<OpenWire::Dispatch>(&*frame);
      if (dispatch && dispatch->delivery) inspect(dispatch->delivery->message);
    }
  } catch (const cms::CMSException&) {
  }
}

}  // namespace Qirvo
