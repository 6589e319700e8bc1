/*
 * Checks that log events survive the way through XML. An input that reads as an event is written,
 * read again and compared by its count of additional entries. Then the raw bytes themselves become
 * an event, whose XML must be readable. Only the first read may refuse; an exception from the
 * later ones escapes.
 */
#include <cstdlib>
#include <optional>

#include "AbstractLogPublisher.h"
#include "Fuzzer.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

AppException readEvent(std::string_view xml) {
  // The temporary document lives until the full expression ends, so it outlasts the reading.
  return AbstractLogPublisher::DeserializeFromXml(DocumentPtr{XmlUtil::DeserializeFromString(xml)}.get());
}

std::optional<AppException> tryToReadEvent(std::string_view xml) {
  try {
    return readEvent(xml);
  } catch (const std::exception&) {
  } catch (const xercesc::XMLException&) {
  } catch (const xercesc::DOMException&) {
  }
  return std::nullopt;
}

}  // namespace

void fuzz(std::string_view input) {
  if (const auto event = tryToReadEvent(input)) {
    const std::string rewritten = AbstractLogPublisher::SerializeToXmlStr(*event);
    if (readEvent(rewritten).getAdditionalInfo()->getCount() != event->getAdditionalInfo()->getCount()) std::abort();
  }

  // Whatever bytes an event holds, what is written for it must be readable.
  AppException hostile{std::string{input}};
  hostile.addAdditionalInfo(std::string{input.substr(0, 16)}, std::string{input});
  readEvent(AbstractLogPublisher::SerializeToXmlStr(hostile));
}

}  // namespace Qirvo
