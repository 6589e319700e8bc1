#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "WSSerializable.h"
#include "wsrm/Ack.h"
#include "wsrm/AcknowledgementRange.h"
#include "wsrm/Nack.h"
#include "wsrm/SequenceType.h"

namespace wsrm {

/// The answer to a message or to a batch of items: a SequenceAcknowledgement or a SequenceFault.
/// Used by one thread at a time.
class QIRVO_WS_API SequenceResponse : public SequenceType, public WSSerializable {
 public:
  /// The fault that the element is or holds, else an empty acknowledgement. The caller owns it.
  /// Throws std::logic_error when the node is not an element.
  static SequenceResponse* Deserialize(const xercesc::DOMNode* node, const std::string& defaultId);

  virtual bool IsAck(const std::string& itemId) const;
  virtual bool IsAck(unsigned long itemNumber) const = 0;
  virtual bool IsNack(const std::string& itemId) const = 0;

  /// An item keeps the first nack, and the first ack, that it was given. Items added in ascending order of their
  /// ids cost a constant each.
  void AddChild(const std::string& itemId, const Nack& nack) { m_Nacks.try_emplace(m_Nacks.end(), itemId, nack); }
  void AddChild(const std::string& itemId, const Ack& ack) { m_Acks.try_emplace(m_Acks.end(), itemId, ack); }
  /// Ranges must be added in ascending order.
  void AddChild(const AcknowledgementRange& range) { m_Ranges.push_back(range); }

  /// For an unknown item these give an empty entry, which is no part of the response.
  const Nack& getNack(const std::string& itemId) const;
  const Ack& getAck(const std::string& itemId) const;

  const std::vector<AcknowledgementRange>& getAcknowledgementRanges() const { return m_Ranges; }
  const std::map<std::string, Nack>& getNacks() const { return m_Nacks; }
  const std::map<std::string, Ack>& getAcks() const { return m_Acks; }
  /// Acks and nacks together; ranges do not count.
  std::size_t seqSize() const { return m_Acks.size() + m_Nacks.size(); }

 protected:
  explicit SequenceResponse(Type type = RESPONSE, std::string id = {}, std::string elementName = "name",
                            std::string namespaceId = "ns", std::string namespaceUri = "uri");

  using WSSerializable::internalSerialize;
  /// Writes the identifier.
  xercesc::DOMNode* internalSerialize(xercesc::DOMNode* element) const override;

 private:
  std::vector<AcknowledgementRange> m_Ranges;
  std::map<std::string, Nack> m_Nacks;
  std::map<std::string, Ack> m_Acks;
};

}  // namespace wsrm
