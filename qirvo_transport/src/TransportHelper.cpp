#include "TransportHelper.h"

#include <ctime>
#include <stdexcept>

#include "Base64.h"
#include "StringUtil.h"
#include "ThisThread.h"
#include "Trace.h"

namespace Qirvo {
namespace {

int numberAt(const std::string& digits, std::size_t start, std::size_t length) {
  return StringUtil::ParseInt(digits.substr(start, length));
}

}  // namespace

TransportHelper::TransportHelper(std::size_t idLength)
    : m_MessageId(idLength, '\0'), m_CorrelationId(idLength, '\0'), m_GroupId(idLength, '\0'), m_IdLength(idLength) {}

TransportHelper::~TransportHelper() { QIRVO_DEBUG("TransportHelper dtor."); }

void TransportHelper::connect(const std::string&, const std::string&, const std::string&, const std::string&,
                              const std::string&, bool) {}

void TransportHelper::putSAAmessage(const TransportReplyOptions&, const std::string&, ManagedBuffer*,
                                    const std::string&, long, bool) {
  throw std::runtime_error("SAA not supported for this helper type.");
}

// Without a way to wait on the transport, a pause is the best that can be done.
bool TransportHelper::awaitMessage(const std::string&, std::chrono::milliseconds patience) {
  return ThisThread::Pause(patience);
}

void TransportHelper::setMessageId(const std::string& id) {
  m_MessageId = decodeId(id);
  m_UsePassed.messageId = true;
}

void TransportHelper::setCorrelationId(const std::string& id) {
  m_CorrelationId = decodeId(id);
  m_UsePassed.correlationId = true;
}

void TransportHelper::setGroupId(const std::string& id) {
  m_GroupId = decodeId(id);
  m_UsePassed.groupId = true;
}

void TransportHelper::setBackupQueue(const std::string& queue) {
  m_BackupQueue = queue;
  m_UseBackupQueue = true;
}

std::int64_t TransportHelper::getMessagePutTime() const {
  if (m_PutDate.empty() || m_PutTime.empty()) return std::time(nullptr);
  std::tm local{.tm_sec = numberAt(m_PutTime, 4, 2),
                .tm_min = numberAt(m_PutTime, 2, 2),
                .tm_hour = numberAt(m_PutTime, 0, 2),
                .tm_mday = numberAt(m_PutDate, 6, 2),
                .tm_mon = numberAt(m_PutDate, 4, 2) - 1,
                .tm_year = numberAt(m_PutDate, 0, 4) - 1900,
                .tm_isdst = -1};
  return std::mktime(&local);
}

std::string TransportHelper::decodeId(const std::string& text) const {
  std::string id = Base64::decode(text);
  id.resize(m_IdLength, '\0');
  return id;
}

}  // namespace Qirvo
