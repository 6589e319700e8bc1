#include "BatchManager/BatchItem.h"

#include <ctime>
#include <stdexcept>

#include "Trace.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

template <class T>
const T* required(const T* payload) {
  if (!payload) throw std::invalid_argument("Invalid argument : payload");
  return payload;
}

}  // namespace

BatchItem::BatchItem(int sequence, std::string batchId, std::string messageId, bool last, std::string eyecatcher)
    : m_Sequence(sequence),
      m_BatchId(std::move(batchId)),
      m_MessageId(std::move(messageId)),
      m_Last(last),
      m_Eyecatcher(std::move(eyecatcher)),
      m_CreateDate(std::time(nullptr)) {}

void BatchItem::setPayload(std::string text) {
  QIRVO_DEBUG("Setting TXT payload");
  m_Text = std::move(text);
  keepOnly(TXT);
}

void BatchItem::setPayload(const char* text) { setPayload(std::string{required(text)}); }

void BatchItem::setPayload(const ManagedBuffer* text) { setPayload(required(text)->str()); }

void BatchItem::setXmlPayload(xercesc::DOMDocument* document) {
  QIRVO_DEBUG("Setting XML payload");
  m_Document = document;
  keepOnly(XML);
}

void BatchItem::setBinPayload(const ManagedBuffer* bytes) {
  QIRVO_DEBUG("Setting BIN payload");
  m_Binary = *required(bytes);
  keepOnly(BIN);
}

std::string BatchItem::getPayload() const {
  if (m_PayloadType == XML) return XmlUtil::SerializeToString(m_Document);
  return m_Binary ? m_Binary->str() : m_Text;
}

const xercesc::DOMDocument* BatchItem::getXmlPayload() const {
  if (m_PayloadType != XML) throw std::runtime_error("Unable to return const XML payload [TXT/BIN payload]");
  return m_Document;
}

xercesc::DOMDocument* BatchItem::getXmlPayload() {
  if (m_PayloadType == XML) return m_Document;
  if (!m_Parsed.document) {
    m_Parsed.document.reset(XmlUtil::DeserializeFromString(m_Binary ? m_Binary->view() : m_Text));
  }
  return m_Parsed.document.get();
}

ManagedBuffer* BatchItem::getBinPayload() const {
  if (!m_Binary) throw std::runtime_error("Unable to return const BIN payload [TXT/XML payload]");
  return &*m_Binary;
}

void BatchItem::keepOnly(BATCHITEM_TYPE type) {
  m_PayloadType = type;
  if (type != TXT) m_Text.clear();
  if (type != XML) m_Document = nullptr;
  if (type != BIN) m_Binary.reset();
  // The document that was parsed here may itself have become the payload.
  if (m_Parsed.document.get() != m_Document) m_Parsed.document.reset();
}

}  // namespace Qirvo
