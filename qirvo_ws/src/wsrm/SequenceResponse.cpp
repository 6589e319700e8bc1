/*
 * Chooses the kind of response when reading and holds what both kinds share: lookups of acks and
 * nacks by item id, and writing the identifier. A subclass that overrides internalSerialize calls
 * this one first to have the identifier lead its content.
 */
#include "wsrm/SequenceResponse.h"

#include <stdexcept>
#include <utility>

#include "WSXml.h"
#include "wsrm/SequenceAcknowledgement.h"
#include "wsrm/SequenceFault.h"

namespace wsrm {
namespace {

// Looks up without inserting, so a question about an unknown item changes neither the map nor
// seqSize. The fallback is one shared constant for each entry type and outlives every response.
template <class Entry>
const Entry& entryOrEmpty(const std::map<std::string, Entry>& entries, const std::string& itemId) {
  static const Entry empty;
  const auto found = entries.find(itemId);
  return found != entries.end() ? found->second : empty;
}

}  // namespace

SequenceResponse::SequenceResponse(Type type, std::string id, std::string elementName, std::string namespaceId,
                                   std::string namespaceUri)
    : SequenceType(type, std::move(id)),
      WSSerializable(std::move(elementName), std::move(namespaceId), std::move(namespaceUri)) {}

SequenceResponse* SequenceResponse::Deserialize(const xercesc::DOMNode* node, const std::string& defaultId) {
  // A null node is refused here as well, since asElement gives null for it.
  if (!WSXml::asElement(node)) throw std::logic_error("Root node is not an element.");
  // The fault must be tried first: it gives null when the tree holds no fault element, whereas the
  // acknowledgement accepts any node.
  if (SequenceFault* fault = SequenceFault::Deserialize(node, defaultId)) return fault;
  return SequenceAcknowledgement::Deserialize(node, defaultId);
}

bool SequenceResponse::IsAck(const std::string& /*itemId*/) const { return false; }

const Nack& SequenceResponse::getNack(const std::string& itemId) const { return entryOrEmpty(m_Nacks, itemId); }

const Ack& SequenceResponse::getAck(const std::string& itemId) const { return entryOrEmpty(m_Acks, itemId); }

// Serialize creates the wsu:Identifier as a child of the element; it is written even when the
// identifier is empty.
xercesc::DOMNode* SequenceResponse::internalSerialize(xercesc::DOMNode* element) const {
  identifierElement().Serialize(element);
  return element;
}

}  // namespace wsrm
