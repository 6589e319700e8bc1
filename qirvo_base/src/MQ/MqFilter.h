#pragma once

#include <memory>
#include <string>

#include "AbstractFilter.h"
#include "TransportHelper.h"

namespace Qirvo {

struct QueueAddress;
class QueueTransaction;

/// Puts the message on a queue (client side) or gets one from it (server side), singly or as an item of a group.
/// Nothing takes effect before Commit or Abort. Copies made after Init share the connections and the transaction.
///
/// A get throws AppException when there is no message, and when it moved one to the dead-letter queue on its third
/// delivery. Only the get from document to document reads groups.
class QIRVO_BASE_API MqFilter : public AbstractFilter {
 public:
  /// Headers or, failing that, properties.
  static constexpr char MQQUEUE[] = "MQQueue";
  static constexpr char MQBACKUPQUEUE[] = "MQBackupQueue";
  static constexpr char MQMANAGER[] = "MQQMgr";
  static constexpr char MQURI[] = "MQURI";
  static constexpr char MQBATCH[] = "batch";

  /// Properties.
  static constexpr char MQHELPERTYPE[] = "MQManagerType";
  static constexpr char MQFORMAT[] = "format";

  /// Headers that the filter reads. Message and correlation ids are Base64; the group id is not.
  static constexpr char MQMSGID[] = "MQMSGID";
  static constexpr char MQMSGCORELID[] = "MQMSGCORELID";
  static constexpr char MQGROUPID[] = "MQGROUPID";
  static constexpr char MQSEQUENCE[] = "MQSEQUENCE";
  static constexpr char MQLASTMSG[] = "MQLASTMSG";
  static constexpr char MQMSGSIZE[] = "MQMSGSIZE";
  static constexpr char MQAPPNAME[] = "APPNAME";

  /// Headers that a get writes, besides the two ids.
  static constexpr char MQMESSAGETYPE[] = "MQMESSAGETYPE";
  static constexpr char MQREPLYQUEUE[] = "MQREPLYQUEUE";
  static constexpr char MQREPLYQUEUEMANAGER[] = "MQREPLYQUEUEMANAGER";
  static constexpr char MQREPLYOPTIONS[] = "MQREPLYOPTIONS";
  static constexpr char MQFEEDBACK[] = "MQFEEDBACK";

  /// Names for the connectors' own use; the filter ignores them.
  static constexpr char MQRPLTransportURI[] = "MQRplChDef";
  static constexpr char MQRPLMESSAGETYPE[] = "MQRplMsgType";
  static constexpr char MQRPLUSRDATA[] = "MQRplUsrData";
  static constexpr char MQRPLMESSAGEFORMAT[] = "MQRplMsgFmt";
  static constexpr char MQSSLKEYREPOSITORY[] = "MQKEYREPOSITORY";
  static constexpr char MQSSLCYPHERSPEC[] = "MQSSLCYPHERSPEC";
  static constexpr char MQSSLPEERNAME[] = "MQSSLPEERNAME";
  static constexpr char MQHELPERRETRIES[] = "MQHELPERRETRIES";

  MqFilter() : AbstractFilter(FilterType::MQ) {}

  /// Must come before the first message. Throws std::logic_error unless MQHELPERTYPE names a usable transport.
  void Init() override;

  using AbstractFilter::ProcessMessage;
  FilterResult ProcessMessage(xercesc::DOMDocument* document, NameValueCollection& headers, bool asClient) override;
  FilterResult ProcessMessage(const xercesc::DOMDocument* input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, xercesc::DOMDocument* output, NameValueCollection& headers,
                              bool asClient) override;
  FilterResult ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                              NameValueCollection& headers, bool asClient) override;

  /// Commits the connections that put before those that got. Throws std::runtime_error when the broker may not have
  /// committed, and then rolls back what it had not committed yet.
  void Commit() override;
  /// Commits too: that is what takes a message that cannot be processed off its queue.
  void Abort() override { Commit(); }
  /// Runs Cleanup first, and rolls back also when that throws.
  void Rollback() override;
  /// Reads, and drops, the rest of the group that is being read.
  void Cleanup();
  /// Does nothing.
  void Reply(const std::string& /*queue*/, const NameValueCollection& /*headers*/, long /*feedback*/) {}

  bool isMethodSupported(FilterMethod /*method*/, bool /*asClient*/) override { return true; }
  bool canLogPayload() override { return true; }
  bool isTransportType() override { return true; }

  /// These answer from the properties alone.
  bool isBatch() const override { return getProperties()[MQBATCH] == "true"; }
  std::string getQueueManagerName() const override { return getProperties()[MQMANAGER]; }
  std::string getTransportURI() const override { return getProperties()[MQURI]; }
  std::string getQueueName() const override { return getProperties()[MQQUEUE]; }
  /// 0 when the property is absent.
  TransportHelper::TRANSPORT_HELPER_TYPE getHelperType() const;

 private:
  QueueTransaction& transaction() const;
  QueueAddress addressOf(const NameValueCollection& headers) const;
  bool isBatch(const NameValueCollection& headers) const;
  std::string getFormat() const;

  void putSingle(const QueueAddress& address, const ManagedBuffer& message, NameValueCollection& headers);
  void putItem(const QueueAddress& address, const ManagedBuffer& message, NameValueCollection& headers);
  void getSingle(const QueueAddress& address, ManagedBuffer& message, NameValueCollection& headers);
  void getItem(xercesc::DOMDocument* document, NameValueCollection& headers);

  std::shared_ptr<QueueTransaction> m_Transaction;
};

}  // namespace Qirvo
