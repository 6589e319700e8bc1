/*
 * Supplies the defaults and shared helpers on which concrete filters build. Each form of
 * ProcessMessage refuses with the method it stands for, so a filter overrides only what it can do.
 * Settings are looked up in the headers of the message first and then in the properties of the
 * filter. The remaining helpers check or create the documents and buffers that a filter works on.
 */
#include "AbstractFilter.h"

#include <memory>

#include "NameTable.h"
#include "Trace.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using xercesc::DOMDocument;
using Buffer = WorkItem<ManagedBuffer>;

// Serves both refusalOf and ToString. A method added to the enum needs an entry here, or its
// refusal has an empty text and ToString throws.
constexpr Named<AbstractFilter::FilterMethod> METHOD_NAMES[] = {{AbstractFilter::XmlToXml, "XmlToXml"},
                                                                {AbstractFilter::XmlToBuffer, "XmlToBuffer"},
                                                                {AbstractFilter::BufferToXml, "BufferToXml"},
                                                                {AbstractFilter::BufferToBuffer, "BufferToBuffer"}};

// Gives an empty text for an unknown value instead of throwing, because it runs while an exception
// is being built.
std::string refusalOf(AbstractFilter::FilterMethod method) {
  const auto name = nameOf(METHOD_NAMES, method);
  return name ? "Method " + std::string{*name} + " not supported." : "";
}

}  // namespace

FilterInvalidMethod::FilterInvalidMethod(AbstractFilter::FilterMethod method) : std::logic_error(refusalOf(method)) {}

AbstractFilter::FilterResult AbstractFilter::ProcessMessage(DOMDocument*, NameValueCollection&, bool) {
  throw FilterInvalidMethod(XmlToXml);
}

AbstractFilter::FilterResult AbstractFilter::ProcessMessage(const DOMDocument*, Buffer, NameValueCollection&, bool) {
  throw FilterInvalidMethod(XmlToBuffer);
}

AbstractFilter::FilterResult AbstractFilter::ProcessMessage(Buffer, DOMDocument*, NameValueCollection&, bool) {
  throw FilterInvalidMethod(BufferToXml);
}

AbstractFilter::FilterResult AbstractFilter::ProcessMessage(Buffer, Buffer, NameValueCollection&, bool) {
  throw FilterInvalidMethod(BufferToBuffer);
}

// Names the same method as the form with a WorkItem output: the enum tells the kinds of data
// apart, not who allocates the result.
AbstractFilter::FilterResult AbstractFilter::ProcessMessage(const DOMDocument*, unsigned char**, NameValueCollection&,
                                                            bool) {
  throw FilterInvalidMethod(XmlToBuffer);
}

AbstractFilter::FilterResult AbstractFilter::ProcessMessage(Buffer, unsigned char**, NameValueCollection&, bool) {
  throw FilterInvalidMethod(BufferToBuffer);
}

// Throws rather than answering false, so a filter without an answer of its own is not mistaken for
// one that lacks the method.
bool AbstractFilter::isMethodSupported(FilterMethod, bool) {
  throw std::logic_error(
      "You must override [isMethodSupported] to let callers know if a method is supported before calling it");
}

bool AbstractFilter::canLogPayload() {
  throw std::logic_error(
      "You must override this function to let callers know if this filter can log the payload without disturbing "
      "operations");
}

// This and the three getters below need no return statement, since notImplemented is declared
// noreturn.
bool AbstractFilter::isBatch() const { notImplemented("isBatch"); }

std::string AbstractFilter::getQueueManagerName() const { notImplemented("getQueueManagerName"); }

std::string AbstractFilter::getTransportURI() const { notImplemented("getTransportURI"); }

std::string AbstractFilter::getQueueName() const { notImplemented("getQueueName"); }

void AbstractFilter::notImplemented(const std::string& operation) const {
  throw std::logic_error("[" + operation + "] is not implemented by this filter type [" +
                         FilterType::ToString(m_FilterType) + "]");
}

void AbstractFilter::addProperty(const std::string& name, const std::string& value) {
  // The arguments may be those of the pair that goes.
  NameValueCollection::Pair property{name, value};
  // Setting A, then B, then A again leaves the order B, A.
  m_Properties.Remove(property.first);
  m_Properties.Add(std::move(property.first), std::move(property.second));
}

std::string AbstractFilter::ToString(FilterMethod method) {
  if (const auto name = nameOf(METHOD_NAMES, method)) return std::string{*name};
  throw std::invalid_argument("Filter method [" + std::to_string(method) + "] is unknonwn");
}

// Only the presence of a header counts: an empty one still hides the property. The result points
// to a value held elsewhere, so copy it before changing either collection.
const std::string* AbstractFilter::findSetting(const NameValueCollection& headers, std::string_view name) const {
  const auto* header = headers.find(name);
  return header ? header : m_Properties.find(name);
}

// A missing setting and an empty one look alike here; use findSetting where the difference
// matters.
std::string AbstractFilter::setting(const NameValueCollection& headers, std::string_view name) const {
  const auto* value = findSetting(headers, name);
  return value ? *value : "";
}

// Only null counts as missing, so an empty value passes. The result is a copy and does not depend
// on the collection.
std::string AbstractFilter::required(const std::string* value, std::string_view label) {
  if (!value) throw std::invalid_argument("Required parameter missing : " + std::string{label});
  return *value;
}

DOMDocument& AbstractFilter::supplied(DOMDocument* document) {
  if (!document) throw std::logic_error("You must supply a valid DOMDocument to ProcessMessage");
  return *document;
}

void AbstractFilter::parseInto(DOMDocument* document, std::string_view text) {
  QIRVO_DEBUG("Deserializing document");
  // Parsing comes before any change to the target, so text that cannot be parsed leaves the old
  // root in place.
  const DocumentPtr parsed{XmlUtil::DeserializeFromString(text)};
  QIRVO_DEBUG("Deserialization OK");
  // The call to supplied also guards the dereference below, so it must stay even if the trace line
  // goes.
  if (supplied(document).getDocumentElement()) QIRVO_DEBUG("Removing current document element");
  QIRVO_DEBUG("Append new root node");
  // The parsed document is freed when this method ends, so the target must not keep nodes that
  // still belong to it.
  Dom::replaceRoot(*document, *parsed);
  QIRVO_DEBUG("Object replaced");
}

// The reference does not keep the buffer alive; an item that holds it must outlast its use.
ManagedBuffer& AbstractFilter::bufferOf(const Buffer& item) {
  if (!item.get()) throw std::runtime_error("Item not created.");
  return *item.get();
}

Buffer AbstractFilter::newBuffer() { return Buffer{std::make_unique<ManagedBuffer>()}; }

// The bytes are copied, so the view has to last only for the call.
Buffer AbstractFilter::newBuffer(std::string_view bytes) {
  auto item = newBuffer();
  item.get()->copyFrom(bytes);
  return item;
}

}  // namespace Qirvo
