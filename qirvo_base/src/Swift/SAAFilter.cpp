/*
 * Turns one file into a group of two messages on the batch manager, or such a group back into a
 * file. When sending, the file's XML passes through the stylesheet and then LAU signing to make
 * the first message, and the file text itself follows as the second, marked last. When receiving,
 * both messages are read in that order before the request is checked. Neither direction commits a
 * normal exchange: Commit and Rollback do so on the same manager. Only a poisoned group is
 * committed during ProcessMessage.
 */
#include "Swift/SAAFilter.h"

#include <utility>

#include "AppException.h"
#include "Base64.h"
#include "BatchManager/BatchManager.h"
#include "MQ/MqFilter.h"
#include "MQ/PoisonedGroup.h"
#include "Swift/SwiftFormatFilter.h"
#include "TimeUtil.h"
#include "Trace.h"
#include "XmlUtil.h"
#include "Xslt/XSLTFilter.h"

namespace Qirvo {
namespace {

// ProcessMessage, Commit and Rollback come through here first, so send and receive use the manager
// without a test of their own.
BatchManagerBase& checked(const std::shared_ptr<BatchManagerBase>& manager) {
  if (!manager) throw std::runtime_error("Null SAA BatchManager ");
  return *manager;
}

BatchItem readRequest(BatchManagerBase& batch) {
  try {
    BatchItem request;
    batch >> request;
    return request;
  } catch (const std::runtime_error& error) {
    throw AppException("No message matching the specified ids was found.", error, EventType::Warning);
  }
}

/// Returns when the file was read.
long long readFile(BatchManagerBase& batch, ManagedBuffer& file) {
  BatchItem item;
  batch >> item;
  file.copyFrom(item.getPayload());
  return item.getCreateDate();
}

/// When the last read went to the dead-letter queue, sends the rest of the group after it, commits and throws.
void abandonIfPoisoned(BatchManager<BatchMQStorage>& batch, ManagedBuffer& file) {
  if (!batch.storage().getCleaningUp()) return;
  const PoisonedGroup poisoned{batch.storage()};
  while (batch.moreMessages()) readFile(batch, file);
  // The commit precedes the throw, because a caller that answers the exception with a rollback
  // could otherwise undo the move and meet the same group again.
  batch.commit();
  throw AppException("FileAct message moved to dead letter queue because backout count exceeded");
}

/// With a key, every exchange is FileAct, so its request is signed and checked whatever the headers say.
void applyLau(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output, const NameValueCollection& headers,
              bool asClient) {
  // A copy, so that a forced SERVICE does not show up in the caller's headers.
  NameValueCollection lau = headers;
  if (!lau[SwiftFormatFilter::LAU_KEY].empty()) {
    lau.ChangeValue(SwiftFormatFilter::SERVICE_KEY, SwiftFormatFilter::SAA_FILEACT);
  }
  SwiftFormatFilter{}.ProcessMessage(std::move(input), std::move(output), lau, asClient);
}

}  // namespace

AbstractFilter::FilterResult SAAFilter::ProcessMessage(WorkItem<ManagedBuffer> input, WorkItem<ManagedBuffer> output,
                                                       NameValueCollection& headers, bool asClient) {
  checked(m_BatchManager);
  if (asClient) {
    receive(bufferOf(output), headers);
  } else if (input.get()) {
    // A server call without input sends nothing and still returns Completed.
    send(input.get()->str(), headers);
  } else {
    QIRVO_TRACE("SAAFilter not applied!");
  }
  return Completed;
}

void SAAFilter::Commit() { checked(m_BatchManager).commit(); }

void SAAFilter::Rollback() { checked(m_BatchManager).rollback(); }

WorkItem<ManagedBuffer> SAAFilter::signedRequest(const std::string& file, NameValueCollection& headers) {
  const DocumentPtr document{XmlUtil::DeserializeFromString(file)};
  const auto request = newBuffer();
  XSLTFilter{}.ProcessMessage(document.get(), request, headers, true);
  auto result = newBuffer();
  applyLau(request, result, headers, false);
  return result;
}

void SAAFilter::send(const std::string& file, NameValueCollection& headers) {
  QIRVO_DEBUG("Applying SAA filter...");
  try {
    const std::string group = headers[MqFilter::MQGROUPID];
    BatchItem item{BatchItem::FIRST_IN_SEQUENCE, group};
    // Built before the batch is opened, so a failure in the stylesheet or in signing leaves
    // nothing written.
    item.setBinPayload(signedRequest(file, headers).get());
    m_BatchManager->open(group, BatchStorageBase::MODE_WRITE);
    *m_BatchManager << item;

    // The item is reused, so the group id carries over and only sequence, last mark and payload
    // change.
    item.setSequence(BatchItem::FIRST_IN_SEQUENCE + 1);
    item.setLast(true);
    item.setPayload(file);
    *m_BatchManager << item;
  } catch (...) {
    QIRVO_TRACE("Unhandled exception while applying SAA filter");
    throw;
  }
}

void SAAFilter::receive(ManagedBuffer& file, NameValueCollection& headers) {
  QIRVO_DEBUG("Applying SAA filter ...");
  BatchManagerBase& batch = *m_BatchManager;
  auto* queue = dynamic_cast<BatchManager<BatchMQStorage>*>(&batch);
  // The manager outlives one receive, so a flag left from an earlier group must be cleared before
  // this one is read.
  if (queue) queue->storage().setCleaningUp(false);
  batch.open(Base64::decode(headers[MqFilter::MQGROUPID]), BatchStorageBase::MODE_READ);

  const BatchItem request = readRequest(batch);
  if (queue) abandonIfPoisoned(*queue, file);
  const long long readTime = readFile(batch, file);
  if (queue) abandonIfPoisoned(*queue, file);
  if (!queue) QIRVO_TRACE("Backout counts should be check here...");

  // The unwrapped request goes to a scratch buffer and is dropped; the call is made because it
  // throws when the check refuses the request. The date below is therefore added only for a
  // request that passed.
  applyLau(newBuffer(request.getPayload()), newBuffer(), headers, true);
  headers.Add(MESSAGE_DATE, TimeUtil::Get("%d/%m/%Y %H:%M:%S", 19, &readTime));
}

}  // namespace Qirvo
