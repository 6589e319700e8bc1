/*
 * Reads and writes faults. Reading gathers the SequenceFault elements of a tree into one object:
 * first the identifier and code of the whole tree, then each element's nacks, where an element
 * without nacks replaces identifier and code. Writing appends the identifier, code, reason and
 * nacks in that order. The error code decides whether single items or the whole sequence are
 * rejected.
 */
#include "wsrm/SequenceFault.h"

#include <memory>
#include <optional>

#include "WSXml.h"

namespace wsrm {
namespace {

using WSXml::RELIABLE_MESSAGING_NAMESPACE;
using xercesc::DOMElement;

constexpr char ELEMENT_NAME[] = "SequenceFault";
constexpr XMLCh ITEM_ID[] = u"id";

// The DOM search leaves out the root, so a root that is itself a fault is put in front, which
// keeps document order.
std::vector<const DOMElement*> faultElements(const DOMElement& root) {
  auto elements = WSXml::descendants(root, RELIABLE_MESSAGING_NAMESPACE, ELEMENT_NAME);
  if (WSXml::isNamed(root, RELIABLE_MESSAGING_NAMESPACE, ELEMENT_NAME)) elements.insert(elements.begin(), &root);
  return elements;
}

// Gives nullopt when the element is absent, and an empty string when it is there without text, so
// that callers can tell the two apart.
std::optional<std::string> firstText(const DOMElement& parent, std::string_view namespaceUri, std::string_view name) {
  const auto elements = WSXml::descendants(parent, namespaceUri, name);
  if (elements.empty()) return std::nullopt;
  return WSXml::toUtf8(elements.front()->getTextContent());
}

// The identifier is overwritten each time, with the default if none is found, while a missing
// FaultCode keeps the code that the fault already has.
void readIdAndCode(const DOMElement& parent, const std::string& defaultId, SequenceFault& fault) {
  fault.setIdentifier(firstText(parent, WSXml::UTILITY_NAMESPACE, "Identifier").value_or(defaultId));
  if (auto code = firstText(parent, RELIABLE_MESSAGING_NAMESPACE, "FaultCode")) fault.setErrorCode(std::move(*code));
}

}  // namespace

SequenceFault::SequenceFault(std::string id, std::string errorCode)
    : SequenceResponse(FAULT, std::move(id), ELEMENT_NAME, "wsrm", RELIABLE_MESSAGING_NAMESPACE),
      m_ErrorCode(std::move(errorCode)) {}

SequenceFault* SequenceFault::Deserialize(const xercesc::DOMNode* node, const std::string& defaultId) {
  const DOMElement* root = WSXml::asElement(node);
  if (!root) return nullptr;
  const auto elements = faultElements(*root);
  if (elements.empty()) return nullptr;

  auto fault = std::make_unique<SequenceFault>();
  // Searches the whole tree, so the first Identifier and FaultCode at any depth win, even outside
  // a fault element.
  readIdAndCode(*root, defaultId, *fault);
  // Later elements can override: after a fault with nacks, one with only the code FF01 sets the
  // code to FF01 and the identifier to its own or the default.
  for (const DOMElement* element : elements) {
    const auto nacks = WSXml::descendants(*element, RELIABLE_MESSAGING_NAMESPACE, "Nack");
    // A fault without nacks speaks for the whole sequence.
    if (nacks.empty()) readIdAndCode(*element, defaultId, *fault);
    // A nack without an id attribute is filed under the empty id. For a repeated id AddChild keeps
    // the first nack.
    for (const DOMElement* nack : nacks) {
      fault->AddChild(WSXml::toUtf8(nack->getAttribute(ITEM_ID)), Nack{WSXml::toUtf8(nack->getTextContent())});
    }
  }
  return fault.release();
}

// Any code other than NOSEQFAULT, even an empty one, rejects every item, whether or not it has a
// nack.
bool SequenceFault::IsNack(const std::string& itemId) const {
  return m_ErrorCode != NOSEQFAULT || getNacks().contains(itemId);
}

xercesc::DOMNode* SequenceFault::internalSerialize(xercesc::DOMNode* element) const {
  SequenceResponse::internalSerialize(element);
  appendField(*element, "FaultCode", m_ErrorCode);
  appendField(*element, "FaultReason", m_ErrorReason);
  for (const auto& [itemId, nack] : getNacks()) {
    // The cast holds because Serialize returns the element it has just created. Nacks come out in
    // the order of their ids, as the map sorts them.
    static_cast<DOMElement*>(nack.Serialize(element))->setAttribute(ITEM_ID, WSXml::toUtf16(itemId).c_str());
  }
  return element;
}

// The field takes the fault's own prefix and namespace and is attached only once its text is set.
// Empty text still gives an empty element.
void SequenceFault::appendField(xercesc::DOMNode& element, const std::string& name, const std::string& text) const {
  WSXml::ElementPtr field = WSXml::createElementFor(&element, getNamespaceUri(), getNamespaceId() + ":" + name);
  WSXml::setText(*field, text);
  element.appendChild(field.release());
}

}  // namespace wsrm
