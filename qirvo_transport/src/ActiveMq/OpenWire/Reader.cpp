#include "ActiveMq/OpenWire/Reader.h"

#include "ActiveMq/Cms/CMSException.h"
#include "ActiveMq/OpenWire/JavaText.h"
#include "Utf8.h"

namespace Qirvo::OpenWire {

void throwMalformed(std::string_view reason) {
  throw cms::CMSException("Malformed frame from the broker: " + std::string{reason});
}

std::string_view Reader::take(std::size_t size) {
  if (size > m_Rest.size()) throwMalformed("it ends too early");
  const std::string_view taken = m_Rest.substr(0, size);
  m_Rest.remove_prefix(size);
  return taken;
}

std::string Reader::countedText() {
  // A Java string may hold half a surrogate pair, which could not be sent on.
  std::string text = JavaText::decode(counted<std::uint16_t>());
  if (!Utf8::isValid(text)) text = Utf8::fromUtf16(Utf8::toUtf16(text));
  return text;
}

std::optional<std::string_view> Reader::bytes() {
  if (!flag()) return std::nullopt;
  return counted<std::uint32_t>();
}

std::optional<TypeCode> Reader::object() {
  if (!flag()) return std::nullopt;
  return typeCode();
}

}  // namespace Qirvo::OpenWire
