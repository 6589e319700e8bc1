/*
 * Turns events into XML and back. Writing has two routes: format builds the text directly when the
 * names of the additional information can serve as element names, and otherwise goes through a DOM
 * document. Both routes take the fixed fields from the same list, so their order and names agree.
 * Reading walks the children of the root element and hands each text to the matching setter of a
 * new event.
 */
#include "EventXml.h"

#include <algorithm>
#include <stdexcept>
#include <xercesc/util/XMLChar.hpp>

#include "NameTable.h"
#include "StringUtil.h"
#include "Trace.h"
#include "Utf8.h"
#include "XmlUtil.h"

namespace Qirvo::EventXml {
namespace {

using xercesc::XMLChar1_0;

// The element type of the table selects the string overload of setException. EventType is absent
// because its text has to be parsed first, which readField does.
constexpr Named<void (AppException::*)(std::string)> TEXT_SETTERS[] = {
    {&AppException::setMachineName, "MachineName"},
    {&AppException::setCorrelationId, "CorrelationId"},
    {&AppException::setCreatedDateTime, "CreatedDateTime"},
    {&AppException::setPid, "Pid"},
    {&AppException::setMessage, "Message"},
    {&AppException::setException, "InnerException"}};

// Stored events have "_" for the blanks in names and values of the additional information; nobody turns them back.
std::string withoutBlanks(std::string_view text) { return StringUtil::Replace(text, " ", "_"); }

// A colon would be read as a namespace prefix, and an undeclared prefix makes the whole event unreadable.
std::string elementName(std::string_view name) { return StringUtil::Replace(withoutBlanks(name), ":", "_"); }

// Replaces what may not stand in an XML name and puts an underscore before a bad start: "1 a:b"
// first becomes "1_a_b" and then "_1_a_b".
std::string wellFormedElementName(std::string_view name) {
  std::u16string units = Utf8::toUtf16(elementName(name));
  for (char16_t& unit : units) {
    // The first test catches surrogates, so a character outside the Basic Multilingual Plane turns
    // into two underscores.
    if (unit >= 0xD800 || !XMLChar1_0::isNameChar(unit)) unit = u'_';
  }
  // An empty name ends up as a single underscore. Testing for it first keeps front() from being
  // called on an empty string.
  if (units.empty() || !XMLChar1_0::isFirstNameChar(units.front())) units.insert(0, u"_");
  return Utf8::fromUtf16(units);
}

// Blanks and colons do not count against a name, as both sides have them replaced: "user id"
// passes as "user_id", whereas "1st" fails because it would become "_1st".
bool hasOnlyWellFormedNames(const AppException& event) {
  return std::ranges::all_of(event.getAdditionalInfo()->getData(), [](const auto& pair) {
    return wellFormedElementName(pair.first) == elementName(pair.first);
  });
}

// The name is written as it stands, so callers must pass a well-formed one. Only the text is
// escaped. Going byte by byte is fine in UTF-8, where no part of a multi-byte character equals one
// of these three signs.
void appendElement(std::string& xml, std::string_view name, std::string_view text) {
  xml.append("<").append(name).append(">");
  for (const char c : Utf8::toXmlText(text)) {
    switch (c) {
      case '&': xml += "&amp;"; break;
      case '<': xml += "&lt;"; break;
      case '>': xml += "&gt;"; break;
      default: xml += c;
    }
  }
  xml.append("</").append(name).append(">");
}

const std::vector<NameValueCollection::Pair>& additionalInfoToWrite(const AppException& event) {
  QIRVO_DEBUG("Serializing " << event.getAdditionalInfo()->getCount() << " additional info in exception");
  return event.getAdditionalInfo()->getData();
}

void readAdditionalInfo(const xercesc::DOMElement& info, AppException& event) {
  for (const xercesc::DOMElement* pair : Dom::childElements(info)) {
    // An element without child nodes is read as the text NULL. One that has children but yields no
    // text is skipped below.
    auto value = pair->hasChildNodes() ? Dom::firstText(*pair) : "NULL";
    if (!value) continue;
    QIRVO_DEBUG("Deserialized additionalInfo : " << Dom::name(*pair) << ", "
                                                 << (value->size() <= 100 ? *value : "-- large data --"));
    // Repeated names give repeated pairs. The value is moved away here, so the trace above has to
    // come first.
    event.addAdditionalInfo(Dom::name(*pair), std::move(*value));
  }
}

// Elements with unknown names are ignored, and a field without text keeps the default of the new
// event. An unknown event type makes Parse throw, which ends the whole read.
void readField(const xercesc::DOMElement& element, AppException& event) {
  const std::string name = Dom::name(element);
  if (name == "AdditionalInfo") return readAdditionalInfo(element, event);
  auto value = Dom::firstText(element);
  if (!value) return;
  if (name == "EventType") {
    event.setEventType(EventType::Parse(*value));
  } else if (const auto setter = valueOf(TEXT_SETTERS, name)) {
    (event.**setter)(std::move(*value));
  }
}

// The parser library's exceptions are no std::exception, so callers get their text in one.
[[noreturn]] void failToFormat(const std::string& reason) {
  QIRVO_TRACE("Can't format exception : " << reason);
  throw std::runtime_error(reason);
}

}  // namespace

// Both writers loop over this list. A name changed here must also change in TEXT_SETTERS or
// readField, or the field is silently dropped on reading.
std::array<Field, 7> fields(const AppException& event) {
  return {{{"MachineName", event.getMachineName()},
           {"CorrelationId", event.getCorrelationId()},
           {"CreatedDateTime", event.getCreatedDateTime()},
           {"Pid", event.getPid()},
           {"EventType", event.getEventType().ToString()},
           {"Message", event.getMessage()},
           {"InnerException", event.getException()}}};
}

DocumentPtr toDocument(const AppException& event) {
  QIRVO_DEBUG("Serialization begin");
  // Names the step under way, so that the handler below can trace which half failed before it
  // passes the exception on.
  const char* failure = "Error serializing exception fields";
  try {
    DocumentPtr document = Dom::createDocument("Status");
    xercesc::DOMElement& root = *document->getDocumentElement();
    for (const auto& [name, value] : fields(event)) Dom::appendElement(root, name, Utf8::toXmlText(value));

    failure = "Error serializing additional info";
    xercesc::DOMElement& info = Dom::appendElement(root, "AdditionalInfo");
    for (const auto& [name, value] : additionalInfoToWrite(event)) {
      // Only blanks and colons are replaced in the name here; other characters reach the DOM
      // unchanged, unlike in toText.
      Dom::appendElement(info, elementName(name), Utf8::toXmlText(withoutBlanks(value)));
    }
    return document;
  } catch (...) {
    QIRVO_TRACE(failure);
    throw;
  }
}

std::string toText(const AppException& event) {
  QIRVO_DEBUG("Serialization begin");
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?><Status>)";
  for (const auto& [name, value] : fields(event)) appendElement(xml, name, value);
  xml += "<AdditionalInfo>";
  for (const auto& [name, value] : additionalInfoToWrite(event)) {
    appendElement(xml, wellFormedElementName(name), withoutBlanks(value));
  }
  xml += "</AdditionalInfo></Status>";
  return xml;
}

// Carriage returns are replaced after toText has escaped the text, since otherwise the ampersand
// of the reference would be escaped as well. Written as a bare character, a carriage return would
// reach the reader as a line feed, because XML parsers normalise line ends.
std::string format(const AppException& event) {
  // An ordinary event needs no XML library, so it can be published before that is initialised and after it is gone.
  if (hasOnlyWellFormedNames(event)) return StringUtil::Replace(toText(event), "\r", "&#xD;");
  try {
    // The temporary document pointer lives until the end of this statement, so the tree still
    // exists while it is serialized.
    return XmlUtil::SerializeToString(toDocument(event).get());
  } catch (const std::exception& error) {
    QIRVO_TRACE("Can't format exception : " << error.what());
    throw;
  } catch (const xercesc::DOMException& error) {
    failToFormat(Dom::message(error));
  } catch (const xercesc::XMLException& error) {
    failToFormat(Dom::message(error));
  } catch (...) {
    QIRVO_TRACE("Can't format exception : unknown exception");
    throw;
  }
}

AppException read(const xercesc::DOMDocument* document) {
  const xercesc::DOMElement* root = document ? document->getDocumentElement() : nullptr;
  if (!root) throw std::runtime_error("Deserialization error : Empty document");
  if (Dom::name(*root) != "Status") {
    throw std::runtime_error("Deserialization error : Expecting [Status] as root element of the message.");
  }
  // Starts from an empty event, not from one raised here, so machine name and time stay empty
  // unless the document supplies them.
  AppException event;
  for (const xercesc::DOMElement* element : Dom::childElements(*root)) readField(*element, event);
  QIRVO_DEBUG("Deserialization done");
  return event;
}

}  // namespace Qirvo::EventXml
