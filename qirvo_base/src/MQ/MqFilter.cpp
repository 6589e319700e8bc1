/*
 * Moves messages between the caller's documents or buffers and MQ queues, either singly or as
 * items of a group. The ProcessMessage overloads turn documents into buffers and end in the
 * buffer-to-buffer one, which picks putSingle, putItem or getSingle. A batch get into a document
 * takes a separate path through getItem. Headers carry the input settings and receive the ids and
 * type of the message handled. Connections and pending work live in the shared QueueTransaction,
 * so Init has to come first and Commit, Abort or Rollback has to end the work.
 */
#include "MQ/MqFilter.h"

#include <utility>

#include "AppException.h"
#include "MQ/PoisonedGroup.h"
#include "MQ/QueueTransaction.h"
#include "StringUtil.h"
#include "Trace.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using xercesc::DOMDocument;

constexpr char UNDELIVERABLE[] =
    "Undeliverable message sent to dead letter queue because the backout count was exceeded";

AppException getFailure(std::string message) {
  AppException failure{std::move(message), EventType::Warning};
  failure.setSeverity(EventSeverity::Fatal);
  return failure;
}

// Only a missing header is refused here; a value that is present is returned as it stands, even
// when empty.
std::string batchHeader(const NameValueCollection& headers, const std::string& name) {
  if (!headers.ContainsKey(name)) throw std::logic_error("Expected parameter of MQ batch [" + name + "] missing");
  return headers[name];
}

// The sign is checked before the cast, because -1 would otherwise become the largest std::size_t
// and be used as a buffer size.
std::size_t messageSize(const std::string& header) {
  const long size = StringUtil::ParseLong(header);
  if (size < 0) throw std::invalid_argument("Negative message size in MQMSGSIZE [" + header + "]");
  return static_cast<std::size_t>(size);
}

// The payload is checked before the document is touched, so an item without one leaves the
// caller's document as it was.
void copyPayload(BatchItem& item, DOMDocument& document) {
  const DOMDocument* payload = item.getXmlPayload();
  if (!payload) throw std::runtime_error("payload is empty");
  if (document.getDocumentElement()) QIRVO_DEBUG("Removing current document content");
  QIRVO_DEBUG("Append new root node");
  Dom::replaceRoot(document, *payload);
  QIRVO_DEBUG("Object replaced");
}

void setIdHeaders(NameValueCollection& headers, const TransportHelper& helper) {
  headers.ChangeValue(MqFilter::MQMSGID, helper.getLastMessageId());
  headers.ChangeValue(MqFilter::MQMSGCORELID, helper.getLastCorrelId());
}

// Reply details are written only for a request and the feedback only for a reply. Read
// MQMESSAGETYPE first to know which of them belong to this message; any type other than these two
// is reported as DATAGRAM.
void setReceivedHeaders(NameValueCollection& headers, TransportHelper& helper) {
  setIdHeaders(headers, helper);
  switch (helper.getLastMessageType()) {
    case TransportHelper::MQMT_REQUEST:
      headers.ChangeValue(MqFilter::MQMESSAGETYPE, "REQUEST");
      headers.ChangeValue(MqFilter::MQREPLYQUEUE, helper.getLastReplyQueue());
      headers.ChangeValue(MqFilter::MQREPLYQUEUEMANAGER, helper.getLastReplyQueueManager());
      headers.ChangeValue(MqFilter::MQREPLYOPTIONS, helper.getLastReplyOptions().ToString());
      break;
    case TransportHelper::MQMT_REPLY:
      headers.ChangeValue(MqFilter::MQMESSAGETYPE, "REPLY");
      headers.ChangeValue(MqFilter::MQFEEDBACK, std::to_string(helper.getLastFeedback()));
      break;
    default: headers.ChangeValue(MqFilter::MQMESSAGETYPE, "DATAGRAM");
  }
}

}  // namespace

void MqFilter::Init() {
  // A second call keeps the existing transaction, and with it any work still waiting for a commit.
  if (!m_Transaction) m_Transaction = std::make_shared<QueueTransaction>(getHelperType());
}

AbstractFilter::FilterResult MqFilter::ProcessMessage(DOMDocument* document, NameValueCollection& headers,
                                                      bool asClient) {
  // The new buffer only fills the output parameter: a put reads the serialised document and writes
  // no output.
  if (asClient) return ProcessMessage(document, newBuffer(), headers, asClient);
  if (!isBatch(headers)) return ProcessMessage(newBuffer(), document, headers, asClient);
  // A group item already carries its payload as a DOM document, so this path needs no buffer and
  // no parsing.
  getItem(document, headers);
  return Completed;
}

AbstractFilter::FilterResult MqFilter::ProcessMessage(const DOMDocument* input, WorkItem<ManagedBuffer> output,
                                                      NameValueCollection& headers, bool asClient) {
  return ProcessMessage(newBuffer(asClient ? XmlUtil::SerializeToString(input) : ""), std::move(output), headers,
                        asClient);
}

AbstractFilter::FilterResult MqFilter::ProcessMessage(WorkItem<ManagedBuffer> input, DOMDocument* output,
                                                      NameValueCollection& headers, bool asClient) {
  const auto message = newBuffer();
  // The local handle and the one passed on refer to the same buffer, which is how the text that
  // getSingle stores can be parsed below.
  ProcessMessage(std::move(input), message, headers, asClient);
  if (!asClient) parseInto(output, message.get()->view());
  return Completed;
}

AbstractFilter::FilterResult MqFilter::ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                                                      NameValueCollection& headers, bool asClient) {
  // Worked out before the direction is chosen, so a missing queue or queue manager stops a put and
  // a get alike before a connection is used.
  const QueueAddress address = addressOf(headers);
  if (!asClient) {
    getSingle(address, bufferOf(output), headers);
  } else if (isBatch(headers)) {
    putItem(address, bufferOf(input), headers);
  } else {
    putSingle(address, bufferOf(input), headers);
  }
  return Completed;
}

void MqFilter::Commit() { transaction().commit(); }

void MqFilter::Rollback() { transaction().rollback(); }

void MqFilter::Cleanup() { transaction().readRestOfGroup(); }

TransportHelper::TRANSPORT_HELPER_TYPE MqFilter::getHelperType() const {
  const std::string* name = getProperties().find(MQHELPERTYPE);
  return name ? TransportHelper::parseTransportType(*name) : TransportHelper::TRANSPORT_HELPER_TYPE{};
}

// Every use of the connections goes through here, which turns a forgotten Init into a
// std::logic_error instead of a null dereference.
QueueTransaction& MqFilter::transaction() const {
  if (!m_Transaction) throw std::logic_error("MQ filter not initialized");
  return *m_Transaction;
}

QueueAddress MqFilter::addressOf(const NameValueCollection& headers) const {
  // The queue and the queue manager are mandatory. The backup queue and the URI are looked up the
  // same way but may be absent.
  QueueAddress address{.queue = required(findSetting(headers, MQQUEUE), "MQQUEUE"),
                       .backupQueue = setting(headers, MQBACKUPQUEUE),
                       .queueManager = required(findSetting(headers, MQMANAGER), "MQMANAGER"),
                       .uri = setting(headers, MQURI)};
  QIRVO_DEBUG("Using queue manager [" << address.queueManager << "]");
  QIRVO_DEBUG("Using queue [" << address.queue << "]");
  return address;
}

bool MqFilter::isBatch(const NameValueCollection& headers) const {
  // A header can switch batch mode on but not off: with "false" in the header and "true" in the
  // property the result is still true. The comparison is exact, so "TRUE" does not count.
  const bool batch = headers[MQBATCH] == "true" || isBatch();
  QIRVO_DEBUG((batch ? "Batch mode processing ..." : "Single mode processing ..."));
  return batch;
}

std::string MqFilter::getFormat() const {
  const std::string* property = getProperties().find(MQFORMAT);
  std::string format = property ? *property : TransportHelper::TMT_STRING;
  QIRVO_DEBUG("Format set to [" << format << "]");
  return format;
}

void MqFilter::putSingle(const QueueAddress& address, const ManagedBuffer& message, NameValueCollection& headers) {
  TransportHelper& helper = transaction().openQueue(address, QueueTransaction::PUT);
  // What can be refused comes before the ids, which the helper would otherwise keep for the next message.
  if (!message.buffer()) throw std::logic_error("NULL buffer");
  helper.setMessageFormat(getFormat());
  if (const auto* id = headers.find(MQMSGID)) helper.setMessageId(*id);
  if (const auto* id = headers.find(MQMSGCORELID)) helper.setCorrelationId(*id);
  if (const auto* name = headers.find(MQAPPNAME)) helper.setApplicationName(*name);
  helper.putOne(message.buffer(), message.size(), true);
  // Read back after the put, so the caller's headers hold the ids the helper reports for this
  // message.
  setIdHeaders(headers, helper);
}

void MqFilter::putItem(const QueueAddress& address, const ManagedBuffer& message, NameValueCollection& headers) {
  // Both mandatory headers are looked up before a group is opened, so a missing one leaves the
  // group in progress alone.
  const std::string group = batchHeader(headers, MQGROUPID);
  const int sequence = StringUtil::ParseInt(batchHeader(headers, MQSEQUENCE));
  QIRVO_DEBUG("MQFilter running in batch mode.");
  auto* batch = transaction().findGroup(group, BatchStorageBase::MODE_WRITE);
  // Only one group is current at a time. An item of group B that arrives while A is being written
  // closes A first, so the items of a group should be put one after another.
  if (!batch) batch = &transaction().openGroup(address, group, BatchStorageBase::MODE_WRITE);

  // The presence of MQLASTMSG marks the last item; its value is not read.
  BatchItem item{sequence, group, headers[MQMSGID], headers.ContainsKey(MQLASTMSG)};
  // The item gets only the address of the buffer, which the caller keeps alive until the item has
  // been written.
  item.setPayload(&message);
  *batch << item;
  if (item.isLast()) batch->close(group);
  setIdHeaders(headers, batch->storage().getHelper());
}

void MqFilter::getSingle(const QueueAddress& address, ManagedBuffer& message, NameValueCollection& headers) {
  TransportHelper& helper = transaction().openQueue(address, QueueTransaction::GET);
  if (const auto* id = headers.find(MQMSGID)) QIRVO_DEBUG("Passing message id [" << *id << "]");
  // Also when empty: the helper still holds the id of a get that found nothing.
  helper.setMessageId(headers[MQMSGID]);
  if (const auto* header = headers.find(MQMSGSIZE)) {
    QIRVO_DEBUG("Passing size [" << *header << "]");
    const std::size_t size = messageSize(*header);
    // A buffer that is large enough is kept. With a header of 4096, a buffer of 1024 bytes is
    // replaced and one of 8192 stays.
    if (!message.buffer() || message.size() < size) message.allocate(size);
  }

  QIRVO_DEBUG("Getting message ...");
  const long result = helper.getOne(message.buffer(), message.size(), true);
  // Tested before the truncation, since without a message there is no new length to cut the buffer
  // to.
  if (result == TransportHelper::NO_MESSAGE) throw getFailure("No message matching the specified ids was found.");
  message.truncate(helper.getLastMessageLength());
  // The move to the dead-letter queue belongs to the open transaction, so the caller still has to
  // end it with Commit or Abort.
  if (result == TransportHelper::DEAD_LETTERED) throw getFailure(UNDELIVERABLE);
  QIRVO_DEBUG((message.size() > 100 ? "Partial buffer ( first 100 bytes ) [" : "Buffer [") << message.str(100) << "]");
  // Comes last, so a get that throws leaves the caller's headers unchanged.
  setReceivedHeaders(headers, helper);
}

void MqFilter::getItem(DOMDocument* document, NameValueCollection& headers) {
  QIRVO_DEBUG("MQFilter running in batch mode.");
  const std::string group = batchHeader(headers, MQGROUPID);
  auto* batch = transaction().findGroup(group, BatchStorageBase::MODE_READ);
  if (!batch) {
    QIRVO_DEBUG("Opening MQ Storage ...");
    QIRVO_DEBUG("Transport headers param MQGROUPID is [" << group << "]");
    // The address is read only when a group is opened. Queue headers that change between two items
    // of the same group have no effect on the later item.
    batch = &transaction().openGroup(addressOf(headers), group, BatchStorageBase::MODE_READ);
  }
  // Applied on every call, not just on opening, so each item can announce its own size.
  if (const auto* size = headers.find(MQMSGSIZE)) batch->storage().setBufferSize(messageSize(*size));

  BatchItem item;
  QIRVO_DEBUG("Dequeuing ...");
  *batch >> item;
  if (batch->storage().getCleaningUp()) {
    QIRVO_DEBUG("Filter performe last batch cleaning up...");
    // Has to exist before Cleanup reads on, so that the remaining items follow the first one to
    // the dead-letter queue. Its destructor restores the former delivery limit and clears the
    // cleaning-up flag, also when Cleanup throws.
    const PoisonedGroup poisoned{batch->storage()};
    Cleanup();
    throw getFailure(UNDELIVERABLE);
  }

  // Copied before the headers are written: an item with an empty payload throws here and leaves
  // them as they were.
  copyPayload(item, supplied(document));
  QIRVO_DEBUG((item.isLast() ? "Last item in batch" : "There are more messages in this batch..."));
  headers.ChangeValue(MQLASTMSG, item.isLast() ? "1" : "0");
  setReceivedHeaders(headers, batch->storage().getHelper());
}

}  // namespace Qirvo
