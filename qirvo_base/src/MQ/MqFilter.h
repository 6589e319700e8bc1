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
  static inline const std::string MQQUEUE = "MQQueue";
  static inline const std::string MQBACKUPQUEUE = "MQBackupQueue";
  static inline const std::string MQMANAGER = "MQQMgr";
  static inline const std::string MQURI = "MQURI";
  static inline const std::string MQBATCH = "batch";

  /// Properties.
  static inline const std::string MQHELPERTYPE = "MQManagerType";
  static inline const std::string MQFORMAT = "format";

  /// Headers that the filter reads. Message and correlation ids are Base64; the group id is not.
  static inline const std::string MQMSGID = "MQMSGID";
  static inline const std::string MQMSGCORELID = "MQMSGCORELID";
  static inline const std::string MQGROUPID = "MQGROUPID";
  static inline const std::string MQSEQUENCE = "MQSEQUENCE";
  static inline const std::string MQLASTMSG = "MQLASTMSG";
  static inline const std::string MQMSGSIZE = "MQMSGSIZE";
  static inline const std::string MQAPPNAME = "APPNAME";

  /// Headers that a get writes, besides the two ids.
  static inline const std::string MQMESSAGETYPE = "MQMESSAGETYPE";
  static inline const std::string MQREPLYQUEUE = "MQREPLYQUEUE";
  static inline const std::string MQREPLYQUEUEMANAGER = "MQREPLYQUEUEMANAGER";
  static inline const std::string MQREPLYOPTIONS = "MQREPLYOPTIONS";
  static inline const std::string MQFEEDBACK = "MQFEEDBACK";

  /// Names for the connectors' own use; the filter ignores them.
  static inline const std::string MQRPLTransportURI = "MQRplChDef";
  static inline const std::string MQRPLMESSAGETYPE = "MQRplMsgType";
  static inline const std::string MQRPLUSRDATA = "MQRplUsrData";
  static inline const std::string MQRPLMESSAGEFORMAT = "MQRplMsgFmt";
  static inline const std::string MQSSLKEYREPOSITORY = "MQKEYREPOSITORY";
  static inline const std::string MQSSLCYPHERSPEC = "MQSSLCYPHERSPEC";
  static inline const std::string MQSSLPEERNAME = "MQSSLPEERNAME";
  static inline const std::string MQHELPERRETRIES = "MQHELPERRETRIES";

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
  /// committed, and then rolls back what it had not committed yet. So a message got and put again is never gone from
  /// both places while no two connections both put and got: single messages and group items, both put and got in one
  /// transaction, go through two connections, and one of them can commit before the other fails.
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
