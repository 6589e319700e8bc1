#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ActiveMq/Cms/CMSException.h"
#include "ActiveMq/Cms/Message.h"
#include "TransportHelper.h"

namespace Qirvo {

namespace Client {
class Connection;
class Consumer;
class Session;
struct TlsSettings;
}  // namespace Client

namespace OpenWire {
struct Delivery;
}

class QueueWalk;

/// The helper for an ActiveMQ broker; docs/broker.md tells what it guarantees. Failures of the broker that an operation
/// does not turn into its own error reach the caller as cms::CMSException. An operation that needs a connection and
/// has none throws std::logic_error.
class QIRVO_TRANSPORT_API AmqHelper : public TransportHelper {
 public:
  /// The message properties that make a group.
  static inline const std::string QIRVOGROUPID = "QirvoGroupId";
  static inline const std::string QIRVOGROUPSEQ = "QirvoGroupSeq";
  static inline const std::string QIRVOLASTINGROUP = "QirvoLastInGroup";

  explicit AmqHelper(std::string brokerUri = {});
  AmqHelper(const AmqHelper&) = delete;
  AmqHelper& operator=(const AmqHelper&) = delete;
  ~AmqHelper() override;

  // Connection and queues: AmqHelper.cpp

  /// The three values hold for every later connection of this helper, until clearSSLOptions.
  void connect(const std::string& queueManager, const std::string& uri, const std::string& keyRepository,
               const std::string& cipherSpec, const std::string& peerName, bool force) override;
  /// A connection that is known to be broken is replaced even without force.
  void connect(const std::string& queueManager, const std::string& uri, bool force) override;
  /// Replaces the connection and opens the current queue again.
  void reconnect();
  void disconnect() override;
  void clearSSLOptions() override;

  void openQueue(const std::string& queue) override { openQueue(true, queue); }
  /// Opens the queue, or the current one if the name is empty, for gets with or without syncpoint.
  void openQueue(bool transacted, const std::string& queue);
  void closeQueue() override;
  /// Names the dead-letter queue, which is "ActiveMQ.DLQ" otherwise.
  void openBackoutQueue(const std::string& queue);
  /// The empty name ends the copying.
  void setBackupQueue(const std::string& queue) override;

  /// If the helper had to drop a part of the transaction, or the broker refused one, this rolls the rest back and
  /// returns false.
  bool commit() override;
  bool rollback() override;

  void setMessageId(const std::string& id) override;
  void setCorrelationId(const std::string& id) override;
  void setGroupId(const std::string& id) override;
  void setApplicationName(const std::string& name) override;
  /// How long a get waits for a message: 100 ms at first.
  void setTimeout(int milliseconds) { m_Timeout = std::chrono::milliseconds{milliseconds}; }

  // Getting and browsing: AmqHelperGet.cpp

  using TransportHelper::getOne;
  long getOne(ManagedBuffer* buffer, bool syncpoint, bool keepHeader) override;
  long getOne(unsigned char* bytes, std::size_t size, bool syncpoint) override;
  /// Records the message and drops its body.
  long getOne(bool syncpoint);
  /// A message that is discarded needs no buffer, and is neither recorded nor copied anywhere. A passed id that cannot
  /// stand in a selector, being longer than the broker takes or no text that Java could hold, matches no message.
  long doGetOne(ManagedBuffer* buffer, bool discard, bool transacted);
  long getGroupMessage(ManagedBuffer* buffer, const std::string& groupId, bool& backoutExceeded) override;

  /// Looks at the queue a page at a time, so the message recorded may have been consumed since.
  long peek(const std::string& queue, bool first) override;
  long getPeekedDepth() const override { return m_PeekedDepth; }
  /// Waits on the broker, without polling it.
  bool awaitMessage(const std::string& queue, std::chrono::milliseconds patience) override;
  using TransportHelper::getQueueDepth;
  /// Browses the whole queue. When the broker fails, the result is the count reached until then.
  long getQueueDepth(const std::string& queue) override;
  void clearMessages() override;

  // Putting: AmqHelperPut.cpp

  void putOne(unsigned char* bytes, std::size_t size, bool syncpoint) override;
  void putOne(const ManagedBuffer& buffer, bool syncpoint);
  /// Puts the message with these bytes as its body. A text ends at its first NUL.
  void putOne(unsigned char* bytes, std::size_t size, cms::Message& message);
  /// Adds the passed values to the message and sends it. If that fails while nothing is waiting for a commit, tries
  /// once more, ten seconds later, on a new connection.
  void putOne(cms::Message& message, bool syncpoint);
  void putOneRequest(unsigned char* bytes, std::size_t size, const std::string& replyQueue,
                     const std::string& replyQueueManager, TransportReplyOptions& replyOptions) override;
  void putOneReply(unsigned char* bytes, std::size_t size, long feedback, TRANSPORT_MESSAGE_TYPE type) override;
  void putOneReply(const ManagedBuffer& buffer, long feedback);
  void putGroupMessage(ManagedBuffer* buffer, const std::string& groupId, long sequence, bool last) override;
  /// Sends a copy, unless the dead-letter queue is the current one. Throws std::runtime_error when that fails.
  void putToDeadLetterQueue(cms::Message& message, bool transacted);
  /// An empty message of the current format, which the caller owns.
  cms::Message* createMsg() const;

  // Headers, properties and the record of the last message: AmqHelperRecord.cpp

  /// Throws std::logic_error for a format other than the three of TransportHelper.
  void setMessageFormat(const std::string& format) override;
  std::string getLastMessageFormat() const override { return m_Format == cms::Message::TEXT ? TMT_STRING : TMT_NONE; }
  TRANSPORT_MESSAGE_TYPE getLastMessageType() override { return m_MessageType; }
  std::string getApplicationName() const override { return m_ApplicationName; }
  /// Broker messages carry no reply options.
  TransportReplyOptions getLastReplyOptions() const override { return TransportReplyOptions{}; }
  /// This helper's own URI with any password masked, since the name of a queue manager gets traced and sent on.
  std::string getLastReplyQueueManager() const override;
  std::string getLastReplyBrokerURI() const { return m_ReplyBrokerUri; }
  int getLastSequenceId() const { return m_GroupSequence; }
  /// When the last message was sent, in seconds since 1970.
  std::int64_t getMessagePutTime() const { return m_PutTimestamp / 1000; }

 private:
  static constexpr char FEEDBACK[] = "feedback";

  /// For each group being read, the sequence number of the last item got.
  using GroupSequences = std::map<std::string, int>;

  /// The rule that a transaction cannot be committed once the helper has dropped some of its work on its own account:
  /// by the rollback of an empty get, by a reconnection, or by a failed commit at the dead-lettered end of a group. The
  /// caller learns of it from its next commit, which fails, and forgets it by its own rollback or disconnect.
  class DroppedWork {
   public:
    /// The helper ends the transaction, which holds work or not; end answers whether that work was stored.
    void endUnasked(bool holdsWork, const std::function<bool()>& end) {
      const bool dropping = m_Dropped || holdsWork;
      const bool stored = end();
      m_Dropped = dropping && !stored;
    }
    /// The caller ended the transaction itself, so it knows what became of the work.
    void forget() { m_Dropped = false; }
    bool failsCommit() const { return m_Dropped; }

   private:
    bool m_Dropped = false;
  };

  /// The selector term that compares a header or property with a text.
  static std::string selectorTerm(std::string_view name, std::string_view value);

  void doConnect(const std::string& uri, bool force);
  void setConnectionBrokerURI();
  void closeConnection();
  /// Closes the connection on the helper's own account.
  void dropConnection();
  void endUnasked(const std::function<bool()>& end);
  /// Throws std::logic_error when the helper is not connected.
  Client::Session& session(bool transacted = true) const;
  std::unique_ptr<Client::Consumer>& consumer(bool transacted);
  void requireQueueName() const;
  bool endTransaction(const char* name, void (Client::Session::*end)());
  void passId(const std::string& text, std::string& id, bool& usePassed);
  void updateSelector();

  /// False when the passed ids make a selector that the broker could not be sent.
  bool openQueueToGet(bool transacted);
  std::optional<OpenWire::Delivery> receiveReadable(Client::Consumer& source);
  /// The item's sequence tells a group's item from a plain get's message.
  long accept(Client::Consumer& source, OpenWire::Delivery& delivery, ManagedBuffer& buffer, bool transacted,
              std::optional<int> itemSequence);
  void abandon(cms::Message& message, bool transacted, std::optional<int> itemSequence);
  long reopenAfterEmptyGet();
  bool isToBeAbandoned(const cms::Message& message) const;
  /// Unless it replaces the buffer's content, the body is written as the buffer's type allows.
  void writeToBuffer(const cms::Message& message, ManagedBuffer& buffer, bool replaces);
  void recordWithoutBody(const cms::Message& message, ManagedBuffer& buffer);
  void copyToBackupQueue(cms::Message& message, bool transacted);

  cms::Message newMessage(std::string_view body = {}) const;
  void sendToCurrentQueue(cms::Message& message, bool syncpoint, bool mayRetry);
  /// Under syncpoint, the broker's refusal of a message that is not confirmed shows only at the commit.
  bool send(const std::string& queue, cms::Message& message, bool transacted, bool confirmed = true);

  void setHeaders(cms::Message& message) const;
  void setLastMessageInfo(const cms::Message& message);
  void setLastMessageBodyInfo(const cms::Message& message);
  void setLastMessageIds(const cms::Message& message);
  void setLastMessageReplyData(const cms::Message& message);
  long noMessage() const;
  void resetUsePassedIds();

  std::string m_BrokerUri;
  std::unique_ptr<Client::TlsSettings> m_Tls;
  int m_ConnectionCount = 0;
  std::unique_ptr<Client::Connection> m_Connection;
  std::unique_ptr<Client::Session> m_Session;
  std::unique_ptr<Client::Session> m_AutoAcknowledgeSession;
  std::unique_ptr<Client::Consumer> m_Consumer;
  std::unique_ptr<Client::Consumer> m_AutoAcknowledgeConsumer;
  std::unique_ptr<QueueWalk> m_Walk;
  long m_PeekedDepth = -1;

  DroppedWork m_DroppedWork;
  GroupSequences m_GroupSequences;
  GroupSequences m_CommittedGroupSequences;

  std::string m_BackoutQueue;
  std::string m_Selector;
  std::chrono::milliseconds m_Timeout{100};

  cms::Message::Kind m_Format = cms::Message::TEXT;
  TRANSPORT_MESSAGE_TYPE m_MessageType = MQMT_DATAGRAM;
  std::string m_ReplyBrokerUri;
  std::int64_t m_PutTimestamp = 0;
};

}  // namespace Qirvo
