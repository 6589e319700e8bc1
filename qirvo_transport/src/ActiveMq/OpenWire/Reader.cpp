/*
 * Holds the parts of Reader that need no template; each read ends in take, which checks the
 * length.
 */
#include "ActiveMq/OpenWire/Reader.h"

#include "ActiveMq/Cms/CMSException.h"
#include "ActiveMq/OpenWire/JavaText.h"

namespace Qirvo::OpenWire {

void throwMalformed(std::string_view reason) {
  throw cms::CMSException("Malformed frame from the broker: " + std::string{reason});
}

std::string_view Reader::take(std::size_t size) {
  // Checked before anything moves, so a failed read leaves the reader where it was.
  if (size > m_Rest.size()) throwMalformed("it ends too early");
  const std::string_view taken = m_Rest.substr(0, size);
  m_Rest.remove_prefix(size);
  return taken;
}

// Returns a copy, unlike counted, since decoding may change the bytes.
std::string Reader::countedText() { return JavaText::decodeSendable(counted<std::uint16_t>()); }

std::optional<std::string_view> Reader::bytes() {
  if (!flag()) return std::nullopt;
  return counted<std::uint32_t>();
}

std::optional<TypeCode> Reader::object() {
  if (!flag()) return std::nullopt;
  return typeCode();
}

}  // namespace Qirvo::OpenWire
