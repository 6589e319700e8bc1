#pragma once

#include <optional>
#include <string>
#include <utility>

#include "BaseExport.h"
#include "Collaboration.h"
#include "Dom.h"
#include "ManagedBuffer.h"

namespace Qirvo {

/// One item of a batch: a text, XML or binary payload, and its place in the batch.
/// A copy has its own text or bytes, and borrows the same document.
class QIRVO_BASE_API BatchItem {
 public:
  enum BATCHITEM_TYPE : int { TXT = 1, XML = 2, BIN = 3 };

  static constexpr int FIRST_IN_SEQUENCE = 1;
  static constexpr int LAST_IN_SEQUENCE = 2147483647;
  static constexpr int INVALID_SEQUENCE = -1;

  /// An item with an empty text, created now.
  explicit BatchItem(int sequence = FIRST_IN_SEQUENCE, std::string batchId = Collaboration::EmptyGuid(),
                     std::string messageId = Collaboration::EmptyGuid(), bool last = false,
                     std::string eyecatcher = {});

  /// Both are a default item.
  static BatchItem first() { return BatchItem{}; }
  static BatchItem last() { return BatchItem{}; }

  int getSequence() const { return m_Sequence; }
  void setSequence(int sequence) { m_Sequence = sequence; }

  /// Whether the item closes its batch.
  bool isLast() const { return m_Last; }
  void setLast(bool last) { m_Last = last; }

  /// Seconds since 1970-01-01 UTC.
  long long getCreateDate() const { return m_CreateDate; }
  void setCreateDate(long long date) { m_CreateDate = date; }

  std::string getBatchId() const { return m_BatchId; }
  void setBatchId(std::string id) { m_BatchId = std::move(id); }

  std::string getMessageId() const { return m_MessageId; }
  void setMessageId(std::string id) { m_MessageId = std::move(id); }

  /// The message type, or the name under which a storage files the item.
  std::string getEyecatcher() const { return m_Eyecatcher; }
  void setEyecatcher(std::string eyecatcher) { m_Eyecatcher = std::move(eyecatcher); }

  /// Follows the last payload set.
  BATCHITEM_TYPE getPayloadType() const { return m_PayloadType; }

  /// Each setter replaces the whole payload. A null text or buffer throws std::invalid_argument.
  void setPayload(std::string text);
  void setPayload(const char* text);
  void setPayload(const ManagedBuffer* text);
  /// The document stays the caller's and must outlive every item that holds it.
  void setXmlPayload(xercesc::DOMDocument* document);
  /// Copies the bytes.
  void setBinPayload(const ManagedBuffer* bytes);

  /// The text, the serialised document or the bytes.
  std::string getPayload() const;
  /// Throws std::runtime_error unless the payload is XML.
  const xercesc::DOMDocument* getXmlPayload() const;
  /// Any other payload is parsed, once, into a document that the item owns until its payload changes.
  xercesc::DOMDocument* getXmlPayload();
  /// Belongs to the item. Throws std::runtime_error unless the payload is binary.
  ManagedBuffer* getBinPayload() const;

 private:
  /// The document parsed from the payload, which a copy does not take along.
  struct Parsed {
    Parsed() = default;
    Parsed(const Parsed& /*other*/) {}
    Parsed(Parsed&&) = default;
    Parsed& operator=(const Parsed& other) { return this == &other ? *this : *this = Parsed{}; }
    Parsed& operator=(Parsed&&) = default;

    DocumentPtr document;
  };

  void keepOnly(BATCHITEM_TYPE type);

  int m_Sequence;
  std::string m_BatchId;
  std::string m_MessageId;
  bool m_Last;
  std::string m_Eyecatcher;
  long long m_CreateDate;

  BATCHITEM_TYPE m_PayloadType = TXT;
  std::string m_Text;
  xercesc::DOMDocument* m_Document = nullptr;
  mutable std::optional<ManagedBuffer> m_Binary;
  Parsed m_Parsed;
};

}  // namespace Qirvo
