/*
 * Connects to an ActiveMQ broker and manages what hangs on that connection: a transacted and an
 * auto-acknowledge session, a consumer for each, and the selector given to them. doConnect opens
 * the connection, openQueue attaches a consumer, and closeConnection takes everything down in
 * reverse. Uncommitted work lost by dropping the connection is remembered, so that the next commit
 * reports failure instead of confirming only the remainder. Group sequence numbers are kept both
 * as committed and as current, and fall back when a transaction doesn't go through.
 */
#include "ActiveMq/AmqHelper.h"

#include <stdexcept>
#include <utility>

#include "ActiveMq/Client/Consumer.h"
#include "ActiveMq/QueueWalk.h"
#include "Base64.h"
#include "Secrets.h"
#include "StringUtil.h"
#include "Trace.h"

namespace Qirvo {
namespace {

constexpr char DEFAULT_BACKOUT_QUEUE[] = "ActiveMQ.DLQ";

/// A failure is only traced, so that whatever comes next is closed too.
template <class Object>
void closeIfPresent(const std::unique_ptr<Object>& object, const char* name, void (Object::*close)() = &Object::close) {
  try {
    if (object) (*object.*close)();
  } catch (const cms::CMSException& error) {
    QIRVO_TRACE("Closing " << name << " failed. Reason : " << error.what());
  }
}

// The pointer is cleared even when closing failed, so a broken consumer isn't reused.
void closeConsumer(std::unique_ptr<Client::Consumer>& consumer, const char* name) {
  if (consumer) QIRVO_DEBUG("Closing " << name << ".");
  closeIfPresent(consumer, name);
  consumer.reset();
}

const char* whyOpenFailed(const cms::CMSException& error) {
  if (dynamic_cast<const cms::InvalidDestinationException*>(&error))
    return "failed. Queue is not a valid destination. ";
  if (dynamic_cast<const cms::InvalidSelectorException*>(&error)) return "failed. Message selector is not valid. ";
  return "failed with reason code : ";
}

}  // namespace

AmqHelper::AmqHelper(std::string brokerUri) : TransportHelper(0), m_BrokerUri(std::move(brokerUri)) {
  m_LastInGroup = false;
}

AmqHelper::~AmqHelper() { closeConnection(); }

// Changed TLS settings force a new connection even for the same URI, as an open one would go on
// using the old ones.
void AmqHelper::connect(const std::string&, const std::string& uri, const std::string& keyRepository,
                        const std::string& cipherSpec, const std::string& peerName, bool force) {
  const Client::TlsSettings settings{keyRepository, cipherSpec, peerName};
  const bool changed = !m_Tls || *m_Tls != settings;
  m_Tls = std::make_unique<Client::TlsSettings>(settings);
  doConnect(uri, force || changed);
}

void AmqHelper::connect(const std::string&, const std::string& uri, bool force) { doConnect(uri, force); }

void AmqHelper::reconnect() {
  dropConnection();
  doConnect(m_BrokerUri, true);
  openQueue("");
}

// A disconnect that was asked for forgets lost work, so a later commit isn't failed because of it.
void AmqHelper::disconnect() {
  closeConnection();
  m_DroppedWork.forget();
}

void AmqHelper::clearSSLOptions() { m_Tls.reset(); }

// An empty URI stands for the stored one and always leads to a new connection. An existing one is
// kept only if the same URI is passed again, force is off and the connection is still alive.
void AmqHelper::doConnect(const std::string& uri, bool force) {
  QIRVO_DEBUG("Connecting to brokerURI: [" << Secrets::Masked(uri) << "]");
  if (uri.empty()) {
    if (m_BrokerUri.empty()) throw std::logic_error("No broker URI to connect to");
  } else if (uri != m_BrokerUri) {
    if (!m_BrokerUri.empty()) QIRVO_DEBUG("Connection string changed from: [" << Secrets::Masked(m_BrokerUri) << "]");
    m_BrokerUri = uri;
  } else if (m_Connection && !force && m_Connection->isAlive()) {
    QIRVO_DEBUG("Already connected");
    return;
  } else {
    QIRVO_DEBUG("Forced reconnection");
  }

  if (m_Connection) {
    QIRVO_DEBUG("Disconnecting from current connection");
    dropConnection();
  }
  setConnectionBrokerURI();
  if (m_BackoutQueue.empty()) m_BackoutQueue = DEFAULT_BACKOUT_QUEUE;
  ++m_ConnectionCount;
  QIRVO_DEBUG("Connection refcount = " << m_ConnectionCount);
  QIRVO_DEBUG("Connected to brokerURI: [" << Secrets::Masked(m_BrokerUri) << "]");
}

void AmqHelper::setConnectionBrokerURI() {
  try {
    m_Connection = Client::Connection::open(m_BrokerUri, m_Tls.get());
    m_AutoAcknowledgeSession = std::make_unique<Client::Session>(*m_Connection, Client::Session::AUTO_ACKNOWLEDGE);
    // Created last, so a non-null m_Session means the connection and the other session exist as
    // well. After a failed open it is still null, and closeConnection then doesn't lower a count
    // that was never raised.
    m_Session = std::make_unique<Client::Session>(*m_Connection, Client::Session::TRANSACTED);
  } catch (const cms::CMSException& error) {
    QIRVO_TRACE("Connecting to brokerURI [" << Secrets::Masked(m_BrokerUri) << "] failed. Reason : " << error.what());
    closeConnection();
    throw;
  }
}

void AmqHelper::closeConnection() {
  QIRVO_DEBUG("Disconnecting from brokerURI: [" << Secrets::Masked(m_BrokerUri) << "]");
  if (m_BrokerUri.empty()) {
    QIRVO_DEBUG("BrokerURI not set... disconnect shortcut");
    return;
  }
  if (m_Session) --m_ConnectionCount;
  // Sequence numbers given out since the last commit go with the session.
  m_GroupSequences = m_CommittedGroupSequences;

  // Consumers go before the sessions they were created on, and those before the connection.
  AmqHelper::closeQueue();
  if (m_Session) QIRVO_DEBUG("Closing producer.");
  closeIfPresent(m_Session, "producer", &Client::Session::closeProducer);
  if (m_AutoAcknowledgeSession) QIRVO_DEBUG("Closing auto acknowledge producer.");
  closeIfPresent(m_AutoAcknowledgeSession, "auto acknowledge", &Client::Session::closeProducer);
  QIRVO_DEBUG("Closing session.");
  closeIfPresent(m_Session, "session");
  QIRVO_DEBUG("Closing auto acknowledge session.");
  closeIfPresent(m_AutoAcknowledgeSession, "auto acknowledge session");
  QIRVO_DEBUG("Closing connection.");
  closeIfPresent(m_Connection, "connection");

  m_Session.reset();
  m_AutoAcknowledgeSession.reset();
  m_Connection.reset();
  QIRVO_DEBUG("Disconnected from brokerURI: [" << Secrets::Masked(m_BrokerUri) << "]");
}

void AmqHelper::dropConnection() {
  endUnasked([this] {
    closeConnection();
    return false;
  });
}

// Whether work is uncommitted is asked before end runs, since afterwards the session may be gone.
void AmqHelper::endUnasked(const std::function<bool()>& end) {
  m_DroppedWork.endUnasked(m_Session && m_Session->hasUncommittedWork(), end);
}

Client::Session& AmqHelper::session(bool transacted) const {
  if (!m_Session) throw std::logic_error("NULL Session at " __FILE_NAME__ ":" QIRVO_QUOTE_VALUE(__LINE__));
  return transacted ? *m_Session : *m_AutoAcknowledgeSession;
}

std::unique_ptr<Client::Consumer>& AmqHelper::consumer(bool transacted) {
  return transacted ? m_Consumer : m_AutoAcknowledgeConsumer;
}

void AmqHelper::requireQueueName() const {
  if (m_QueueName.empty()) throw std::logic_error("Queue name not specified.");
}

void AmqHelper::openQueue(bool transacted, const std::string& queue) {
  Client::Session& owner = session(transacted);
  QIRVO_DEBUG("Opening queue [" << queue << "]");
  // The selector is handed over when a consumer is created, so a different one calls for a new
  // consumer.
  const bool reusable = consumer(transacted) && consumer(transacted)->selector() == m_Selector;
  if (queue.empty()) {
    requireQueueName();
    QIRVO_DEBUG("Queue [" << m_QueueName << "] already open");
    if (reusable) return;
    QIRVO_DEBUG("Selector is different. Closing and reopening current queue.");
  } else if (queue != m_QueueName) {
    QIRVO_DEBUG("Queue name changed");
    // Stored before the open, so if that fails a later call with an empty name tries this queue
    // again.
    m_QueueName = queue;
  } else if (reusable) {
    return;
  }

  // Closes both consumers although only one is reopened: with queue A open for transacted use,
  // asking for A without a transaction also ends the transacted consumer.
  closeQueue();
  try {
    consumer(transacted) = std::make_unique<Client::Consumer>(owner, m_QueueName, m_Selector);
  } catch (const cms::CMSException& error) {
    QIRVO_TRACE("Open queue [" << m_QueueName << "] " << whyOpenFailed(error) << error.what());
    throw;
  }
  QIRVO_DEBUG("Queue [" << m_QueueName << "] opened. Refcount = " << m_ConnectionCount);
}

void AmqHelper::closeQueue() {
  closeConsumer(m_Consumer, "consumer");
  // A walk's browser is closed already, before the walk hands out what it found.
  if (m_Walk) QIRVO_DEBUG("Closing queue browser.");
  m_Walk.reset();
  closeConsumer(m_AutoAcknowledgeConsumer, "auto acknowledge consumer");
}

// Only remembers the name; nothing is opened at the broker here. An empty name keeps the current
// one or, failing that, falls back to the default.
void AmqHelper::openBackoutQueue(const std::string& queue) {
  QIRVO_DEBUG("Opening backout queue [" << queue << "]");
  if (queue.empty()) {
    if (m_BackoutQueue.empty()) m_BackoutQueue = DEFAULT_BACKOUT_QUEUE;
  } else if (queue == m_BackoutQueue) {
    QIRVO_DEBUG("Backout queue [" << queue << "] already open");
  } else {
    QIRVO_DEBUG("Backout queue name changed");
    m_BackoutQueue = queue;
  }
}

void AmqHelper::setBackupQueue(const std::string& queue) {
  m_BackupQueue = queue;
  m_UseBackupQueue = !queue.empty();
}

bool AmqHelper::commit() {
  // Part of the transaction is already lost, so committing the rest would split it. Rolling back
  // also forgets the lost work, so it doesn't fail the next commit too.
  if (m_DroppedWork.failsCommit()) {
    QIRVO_TRACE("Commit failed. Reason : Part of the transaction was rolled back by an empty get or a reconnection");
    rollback();
    return false;
  }
  const bool committed = endTransaction("Commit", &Client::Session::commit);
  // For a group committed at 4 and now at 6, success moves both to 6 and failure takes both back
  // to 4.
  if (committed) m_CommittedGroupSequences = m_GroupSequences;
  m_GroupSequences = m_CommittedGroupSequences;
  return committed;
}

bool AmqHelper::rollback() {
  m_DroppedWork.forget();
  m_GroupSequences = m_CommittedGroupSequences;
  return endTransaction("Rollback", &Client::Session::rollback);
}

// Reports a CMS failure by returning false, as it does when there is no session, so callers must
// check the result rather than wait for an exception.
bool AmqHelper::endTransaction(const char* name, void (Client::Session::*end)()) {
  if (!m_Session) return false;
  QIRVO_DEBUG(name);
  try {
    (*m_Session.*end)();
    return true;
  } catch (const cms::IllegalStateException& error) {
    QIRVO_TRACE(name << " failed. Reason :" << error.what());
  } catch (const cms::CMSException& error) {
    QIRVO_TRACE(name << " failed. Reason : " << error.what());
  }
  return false;
}

void AmqHelper::setMessageId(const std::string& id) { passId(id, m_MessageId, m_UsePassed.messageId); }

void AmqHelper::setCorrelationId(const std::string& id) { passId(id, m_CorrelationId, m_UsePassed.correlationId); }

void AmqHelper::setGroupId(const std::string& id) { passId(id, m_GroupId, m_UsePassed.groupId); }

// Unlike the ids, the name isn't Base64 and plays no part in the selector.
void AmqHelper::setApplicationName(const std::string& name) {
  m_ApplicationName = name;
  m_UsePassed.applicationName = true;
}

// An empty text still marks the id as passed, but updateSelector leaves it out. An open consumer
// keeps its old selector until openQueue next compares the two.
void AmqHelper::passId(const std::string& text, std::string& id, bool& usePassed) {
  id = Base64::decode(text);
  usePassed = true;
  updateSelector();
}

// Rebuilt from scratch on each change. Message id A and correlation id B give JMSMessageID='A' AND
// JMSCorrelationID='B'; with no ids it stays empty.
void AmqHelper::updateSelector() {
  m_Selector.clear();
  const auto select = [this](bool passed, std::string_view name, const std::string& id) {
    if (passed && !id.empty()) m_Selector += (m_Selector.empty() ? "" : " AND ") + selectorTerm(name, id);
  };
  select(m_UsePassed.messageId, "JMSMessageID", m_MessageId);
  select(m_UsePassed.correlationId, "JMSCorrelationID", m_CorrelationId);
  select(m_UsePassed.groupId, QIRVOGROUPID, m_GroupId);
}

// A quote inside the value is doubled, as selector strings require; left single, it would end the
// string early. The value a'b becomes 'a''b'.
std::string AmqHelper::selectorTerm(std::string_view name, std::string_view value) {
  return std::string{name} + "='" + StringUtil::Replace(value, "'", "''") + "'";
}

}  // namespace Qirvo
