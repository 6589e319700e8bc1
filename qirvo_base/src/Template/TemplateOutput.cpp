/*
 * Creates, fills and attaches the elements that a match produces, and turns the DOM's refusal of a
 * name into an error that quotes it. A new element belongs to its DomPtr until append hands it to
 * the document.
 */
#include "Template/TemplateOutput.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "StringUtil.h"
#include "TraceAndThrow.h"
#include "Utf8.h"

namespace Qirvo::TemplateOutput {
namespace {

[[noreturn]] void refuseName(const std::string& name) {
  QIRVO_TRACE_AND_THROW("Unable to create node : [" + name + "]");
}

// Each Latin-1 byte equals its code point, so 0xE9 becomes U+00E9. Taking it as unsigned matters:
// a signed char would be widened to U+FFE9.
std::u16string fromLatin1(std::string_view bytes) {
  std::u16string units(bytes.size(), u'\0');
  std::ranges::transform(bytes, units.begin(), [](unsigned char byte) { return char16_t{byte}; });
  return units;
}

// The library would write the character, and the next reader of the document would fail on it.
void requireXmlText(const xercesc::DOMElement& element, const std::string& text) {
  const auto character = Utf8::firstNonXmlCharacter(text);
  if (!character) return;
  std::ostringstream code;
  // The number is padded to four digits, so character 1 reads U+0001.
  code << "U+" << std::uppercase << std::hex << std::setfill('0') << std::setw(4) << std::uint32_t{*character};
  throw std::runtime_error("Template value [" + Dom::name(element) + "] holds a character that XML cannot hold [" +
                           code.str() + "]");
}

}  // namespace

DomPtr<xercesc::DOMElement> createElement(const xercesc::DOMNode& output, const std::string& name) {
  try {
    return DomPtr<xercesc::DOMElement>{documentOf(output).createElement(Utf8::toUtf16(name).c_str())};
  } catch (const xercesc::DOMException&) {
    refuseName(name);
  }
}

void append(xercesc::DOMNode& output, DomPtr<xercesc::DOMNode> node) {
  output.appendChild(node.get());
  // Released only after the DOM has accepted the node; if appendChild throws, the pointer still
  // frees it.
  std::ignore = node.release();
}

void setAttribute(xercesc::DOMElement& element, const std::string& name, std::string_view value) {
  std::string text = StringUtil::Trim(value);
  // The choice covers the whole value: one invalid byte makes all of it Latin-1, and a two-byte
  // UTF-8 character elsewhere in it then becomes two characters.
  if (!Utf8::isValid(text)) text = Utf8::fromUtf16(fromLatin1(text));
  requireXmlText(element, text);
  try {
    element.setAttribute(Utf8::toUtf16(name).c_str(), Utf8::toUtf16(text).c_str());
  } catch (const xercesc::DOMException&) {
    refuseName(name);
  }
}

xercesc::DOMDocument& documentOf(const xercesc::DOMNode& output) {
  // A DOMDocument has no owner document itself, so passing the document instead of a node inside
  // it is refused too.
  if (!output.getOwnerDocument()) throw std::invalid_argument("Root node does not belong to a DOMDocument");
  return *output.getOwnerDocument();
}

}  // namespace Qirvo::TemplateOutput
