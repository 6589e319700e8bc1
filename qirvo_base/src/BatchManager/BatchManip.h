#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Dom.h"

/// What a caller streams into a batch manager besides the items.
namespace Qirvo::BatchManip {

/// Describes the item that is streamed in next, as a text or a document.
class BatchMetadata {
 public:
  /// The document is borrowed and may be null. Without a message type, the manager's XPath finds it in the document.
  explicit BatchMetadata(xercesc::DOMDocument* document, std::string transform = {}, std::string messageType = {},
                         std::string intendedBatchId = {})
      : m_Document(document),
        m_Transform(std::move(transform)),
        m_MessageType(std::move(messageType)),
        m_IntendedBatchId(std::move(intendedBatchId)) {}

  xercesc::DOMDocument* getDocument() const { return m_Document; }
  const std::string& getTransform() const { return m_Transform; }
  const std::string& getMessageType() const { return m_MessageType; }
  const std::string& getIntendedBatchId() const { return m_IntendedBatchId; }

 private:
  xercesc::DOMDocument* m_Document;
  std::string m_Transform;
  std::string m_MessageType;
  std::string m_IntendedBatchId;
};

/// The buffer size of the manager's storage, in bytes.
class BufferSize {
 public:
  explicit BufferSize(std::uint32_t size) : m_Size(size) {}

  std::uint32_t getSize() const { return m_Size; }

 private:
  std::uint32_t m_Size;
};

}  // namespace Qirvo::BatchManip
