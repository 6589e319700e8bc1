/*
 * Encodes texts for Writer and raises its errors.
 */
#include "ActiveMq/OpenWire/Writer.h"

#include "ActiveMq/Cms/CMSException.h"
#include "ActiveMq/OpenWire/JavaText.h"

namespace Qirvo::OpenWire {

Writer& Writer::countedText(std::string_view text) {
  const auto encoded = JavaText::encode(text);
  if (!encoded) throw cms::MessageFormatException("A text for the broker is not valid UTF-8");
  // The limit applies to the encoded size, which can exceed the text's own: a NUL takes two bytes.
  return counted<std::uint16_t>(*encoded);
}

void Writer::throwTooLong() { throw cms::MessageFormatException("A value is too long for the broker"); }

}  // namespace Qirvo::OpenWire
