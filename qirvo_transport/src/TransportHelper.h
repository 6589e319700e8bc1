#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ManagedBuffer.h"
#include "NameValueCollection.h"
#include "TransportExport.h"
#include "TransportReplyOptions.h"

namespace Qirvo {

class AbstractLogPublisher;

/// One connection to a message transport, with one current queue and one transaction. Used by one thread at a time.
///
/// Every get, browse and put that yields a message replaces the record that the getLast... queries read. What the
/// set... operations pass (ids, application name, format) applies to the next get or put only. Ids cross this interface
/// as Base64 text, except the group ids given to the group operations.
class QIRVO_TRANSPORT_API TransportHelper {
 public:
  /// Only AMQ has an implementation. 0 stands for no transport.
  enum TRANSPORT_HELPER_TYPE : int { WMQ = 1, AMQ = 2, AQ = 3 };
  enum TRANSPORT_MESSAGE_TYPE : int { MQMT_DATAGRAM = 0, MQMT_REPLY = 1, MQMT_REQUEST = 2, MQMT_REPORT = 3 };

  /// Message formats: the first two are text, the last is bytes.
  static inline const std::string TMT_STRING = "TMT_STRING";
  static inline const std::string TMT_RF_HEADER_2 = "TMT_RF_HEADER_2";
  static inline const std::string TMT_NONE = "";

  /// What the gets and peek return.
  static constexpr long MESSAGE_FOUND = 0;
  static constexpr long NO_MESSAGE = -1;
  static constexpr long DEAD_LETTERED = -2;

  /// The caller owns the helper. Throws std::logic_error for any type but AMQ.
  static TransportHelper* CreateHelper(const TRANSPORT_HELPER_TYPE& type);
  /// Throws std::invalid_argument unless the name is exactly "WMQ", "AMQ" or "AQ".
  static TRANSPORT_HELPER_TYPE parseTransportType(const std::string& name);
  /// The publisher that the "Log.PublisherToMQ" settings ask for, or null. The caller passes it and the flag to
  /// LogManager::Register. Throws AppException when the settings name no usable transport.
  static AbstractLogPublisher* createMqLogPublisher(const NameValueCollection& settings, bool& isDefault);

  virtual ~TransportHelper();

  /// Connects over TLS. The key repository is a PEM file of trusted certificates, the cipher specification an OpenSSL
  /// cipher list, and the peer name what the server's certificate must name, when that is not the URI's host.
  virtual void connect(const std::string& queueManager, const std::string& uri, const std::string& keyRepository,
                       const std::string& cipherSpec, const std::string& peerName, bool force);
  /// Unless forced, leaves an established connection to the same URI alone. An empty URI means the previous one.
  virtual void connect(const std::string& queueManager, const std::string& uri, bool force) = 0;
  /// Work that was not committed is rolled back.
  virtual void disconnect() = 0;
  virtual void clearSSLOptions() = 0;

  virtual void openQueue(const std::string& queue) { m_QueueName = queue; }
  /// The transaction stays open.
  virtual void closeQueue() {}

  /// These never throw. False means that the helper is not connected or that the transaction did not end as asked;
  /// after a commit that returns false the caller must not count on any of its work.
  virtual bool commit() = 0;
  virtual bool rollback() = 0;

  /// Gets the next message that has the passed ids; under syncpoint, as a part of the transaction.
  /// Returns MESSAGE_FOUND, NO_MESSAGE (which also rolls the transaction back), or DEAD_LETTERED for a message whose
  /// delivery count has reached the auto-abandon count; that move too takes effect at the commit.
  virtual long getOne(ManagedBuffer* buffer) { return getOne(buffer, true, false); }
  virtual long getOne(ManagedBuffer* buffer, bool syncpoint, bool keepHeader) = 0;
  virtual long getOne(unsigned char* bytes, std::size_t size, bool syncpoint) = 0;
  /// Gets the group's next message in sequence order, under syncpoint. On DEAD_LETTERED it sets the flag, which it
  /// never clears.
  virtual long getGroupMessage(ManagedBuffer* buffer, const std::string& groupId, bool& backoutExceeded) = 0;

  /// The puts throw when the message was not sent. Those without the choice work under syncpoint.
  virtual void putOne(unsigned char* bytes, std::size_t size, bool syncpoint) = 0;
  virtual void putGroupMessage(ManagedBuffer* buffer, const std::string& groupId, long sequence, bool last) = 0;
  /// No transport supports this: it throws std::runtime_error.
  virtual void putSAAmessage(const TransportReplyOptions& replyOptions, const std::string& replyQueue,
                             ManagedBuffer* buffer, const std::string& groupId, long sequence, bool last);
  virtual void putOneRequest(unsigned char* bytes, std::size_t size, const std::string& replyQueue,
                             const std::string& replyQueueManager, TransportReplyOptions& replyOptions) = 0;
  virtual void putOneReply(unsigned char* bytes, std::size_t size, long feedback, TRANSPORT_MESSAGE_TYPE type) = 0;

  /// Records the queue's next message and leaves it there. After NO_MESSAGE the next call starts at the queue's head.
  virtual long peek(const std::string& queue, bool first) = 0;
  /// How many messages peek found on the queue when it last looked, if that look saw to the queue's end; otherwise -1.
  /// It costs nothing, while getQueueDepth transfers the whole queue.
  virtual long getPeekedDepth() const { return -1; }
  /// Returns once a message may have come to the queue, after the patience at the latest, and at once when the calling
  /// thread is told to stop. False when none came. It takes nothing off the queue, and counts as no delivery.
  virtual bool awaitMessage(const std::string& queue, std::chrono::milliseconds patience);
  virtual long getQueueDepth(const std::string& queue) = 0;
  long getQueueDepth() { return getQueueDepth(m_QueueName); }
  /// Destroys every message of the current queue.
  virtual void clearMessages() = 0;

  /// These throw std::invalid_argument, and change nothing, when the text is not Base64.
  virtual void setMessageId(const std::string& id);
  virtual void setCorrelationId(const std::string& id);
  virtual void setGroupId(const std::string& id);
  virtual void setApplicationName(const std::string& name) = 0;
  virtual void setMessageFormat(const std::string& format) = 0;

  /// The delivery count from which a get moves a message to the dead-letter queue; below 1 means never.
  virtual void setAutoAbandon(int count) { m_AutoAbandon = count; }
  int getAutoAbandon() const { return m_AutoAbandon; }
  /// Names a queue that receives a copy of every message got.
  virtual void setBackupQueue(const std::string& queue);

  std::string getLastMessageId() const { return m_MessageId; }
  std::string getLastCorrelId() const { return m_CorrelationId; }
  std::string getLastGroupId() const { return m_GroupId; }
  int getLastGroupSequence() const { return m_GroupSequence; }
  bool isLastInGroup() const { return m_LastInGroup; }
  std::size_t getLastMessageLength() const { return m_MessageLength; }
  std::int64_t getLastFeedback() const { return m_Feedback; }
  std::string getLastReplyQueue() const { return m_ReplyQueue; }
  virtual std::string getLastReplyQueueManager() const = 0;
  virtual TransportReplyOptions getLastReplyOptions() const = 0;
  virtual TRANSPORT_MESSAGE_TYPE getLastMessageType() = 0;
  virtual std::string getLastMessageFormat() const = 0;
  virtual std::string getApplicationName() const = 0;
  /// In seconds since 1970; the current time when the transport recorded no put date and time.
  std::int64_t getMessagePutTime() const;

  /// Free text that the helper keeps for its caller.
  void setReplyUserData(const std::string& text) { m_ReplyUserData = text; }
  std::string getReplyUserData() const { return m_ReplyUserData; }

 protected:
  /// Passed ids are padded with NUL bytes, or cut, to this length.
  explicit TransportHelper(std::size_t idLength);
  TransportHelper(const TransportHelper&) = default;
  TransportHelper& operator=(const TransportHelper&) = default;

  /// Which values the caller passed for the next operation.
  struct Passed {
    bool messageId = false;
    bool correlationId = false;
    bool groupId = false;
    bool applicationName = false;
  };

  std::string m_QueueName;
  Passed m_UsePassed;
  // Each id is the decoded one while it is passed, and Base64 text once a message is recorded.
  std::string m_MessageId;
  std::string m_CorrelationId;
  std::string m_GroupId;
  int m_GroupSequence = 0;
  bool m_LastInGroup = true;
  std::string m_PutDate;  ///< YYYYMMDD
  std::string m_PutTime;  ///< HHMMSS
  std::string m_ReplyQueue;
  std::int64_t m_Feedback = 0;
  std::string m_ApplicationName;
  std::size_t m_MessageLength = 0;
  int m_AutoAbandon = -1;
  std::string m_BackupQueue;
  bool m_UseBackupQueue = false;

 private:
  std::string decodeId(const std::string& text) const;

  std::size_t m_IdLength;
  std::string m_ReplyUserData;
};

}  // namespace Qirvo
