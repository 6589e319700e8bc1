#include "Template/TemplateOutput.h"

#include <algorithm>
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

std::u16string fromLatin1(std::string_view bytes) {
  std::u16string units(bytes.size(), u'\0');
  std::ranges::transform(bytes, units.begin(), [](unsigned char byte) { return char16_t{byte}; });
  return units;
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
  std::ignore = node.release();
}

void setAttribute(xercesc::DOMElement& element, const std::string& name, std::string_view value) {
  const std::string trimmed = StringUtil::Trim(value);
  const std::u16string units = Utf8::isValid(trimmed) ? Utf8::toUtf16(trimmed) : fromLatin1(trimmed);
  try {
    element.setAttribute(Utf8::toUtf16(name).c_str(), units.c_str());
  } catch (const xercesc::DOMException&) {
    refuseName(name);
  }
}

xercesc::DOMDocument& documentOf(const xercesc::DOMNode& output) {
  if (!output.getOwnerDocument()) throw std::invalid_argument("Root node does not belong to a DOMDocument");
  return *output.getOwnerDocument();
}

}  // namespace Qirvo::TemplateOutput
