#include "ActiveMq/Client/Session.h"

#include <algorithm>
#include <utility>

#include "ActiveMq/Cms/CMSException.h"
#include "ScopeExit.h"

namespace Qirvo::Client {
namespace {

using OpenWire::Delivery;
using OpenWire::Subscription;
using OpenWire::TransactionStep;
using std::chrono::milliseconds;

constexpr milliseconds PULL_WITHOUT_WAITING{-1};
constexpr milliseconds PULL_UNTIL_ANSWERED{0};
/// How often a glimpse asks whether it is still wanted.
constexpr milliseconds GLIMPSE_SLICE{100};

std::int64_t now() {
  return std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

OpenWire::Command consumerInfo(const OpenWire::SessionId& session, const Subscription& subscription) {
  try {
    return OpenWire::consumerInfo(session, subscription);
  } catch (const cms::MessageFormatException& error) {
    throw cms::InvalidSelectorException(error.what());
  }
}

}  // namespace

Session::Session(Connection& connection, Mode mode)
    : m_Connection(connection), m_Mode(mode), m_Id{connection.id(), connection.nextNumber()} {
  m_Connection.postWithNext(OpenWire::sessionInfo(m_Id));
  m_Connection.post(OpenWire::producerInfo(m_Id));
}

void Session::send(const cms::Destination& queue, cms::Message& message, Confirmation confirmation) {
  // A write to a connection that the broker has closed would still succeed.
  m_Connection.checkAlive();
  message.id = OpenWire::messageIdText(m_Id, ++m_LastSequence);
  message.timestamp = now();
  OpenWire::Command command = OpenWire::sendMessage(m_Id, m_LastSequence, transaction(), queue, message);
  if (m_Mode == TRANSACTED && confirmation == AT_COMMIT) {
    m_Connection.ask(std::move(command));
  } else {
    m_Connection.call(std::move(command));
  }
  m_Transaction.hasWork = m_Mode == TRANSACTED;
}

void Session::subscribe(Subscription& subscription) {
  subscription.id = m_Connection.nextNumber();
  OpenWire::Command command = Client::consumerInfo(m_Id, subscription);
  // A browser's first messages can arrive before the answer.
  m_Connection.addInbox(subscription.id);
  bool started = false;
  const ScopeExit undo{[&] {
    if (!started) m_Connection.removeInbox(subscription.id);
  }};
  m_Connection.call(std::move(command));
  started = true;
}

void Session::unsubscribe(const Subscription& subscription) {
  if (!isSubscribed(subscription)) return;
  const auto handed = m_Handed.find(subscription.id);
  if (handed == m_Handed.end()) return m_Connection.post(removal(subscription.id, OpenWire::NONE_DELIVERED));

  // Removed before the transaction ends, its messages would return to the queue and hide those further back.
  if (m_Mode == TRANSACTED) {
    handed->second.unsubscribed = true;
  } else {
    m_Connection.post(removal(subscription.id, m_Handed.extract(handed).mapped().lastUnacknowledged()));
  }
}

std::optional<Delivery> Session::receive(const Subscription& subscription, milliseconds timeout) {
  // Now and then the broker answers one pull with two messages.
  if (!m_Connection.holdsMessageFor(subscription.id)) {
    m_Connection.post(OpenWire::messagePull(m_Id, subscription, timeout.count() > 0 ? timeout : PULL_WITHOUT_WAITING));
  }
  auto delivery = m_Connection.awaitDispatch(subscription.id, std::max(timeout, milliseconds{0}));
  if (delivery) {
    Handed& handed = m_Handed[subscription.id];
    handed.last = delivery->brokerSequence;
    handed.unacknowledged.push_back(handed.last);
  }
  return delivery;
}

void Session::acknowledge(const Subscription& subscription, const Delivery& delivery) {
  auto command = OpenWire::messageAck(m_Id, subscription, transaction(), delivery);
  if (m_Mode == TRANSACTED) {
    m_Connection.post(std::move(command));
    m_Transaction.hasWork = true;
  } else {
    m_Connection.call(std::move(command));
  }
  std::erase(m_Handed.at(subscription.id).unacknowledged, delivery.brokerSequence);
}

std::optional<Delivery> Session::browse(const Subscription& subscription) {
  if (subscription.prefetch == 0) m_Connection.post(OpenWire::messagePull(m_Id, subscription, PULL_UNTIL_ANSWERED));
  return m_Connection.awaitDispatch(subscription.id, {});
}

// A consumer that was handed a message and goes away without naming it gives it back uncounted.
std::optional<Delivery> Session::glimpse(const Subscription& subscription, milliseconds patience,
                                         const std::function<bool()>& isWanted) {
  m_Connection.post(OpenWire::messagePull(m_Id, subscription, std::max(patience, milliseconds{1})));
  const auto answerDue = std::chrono::steady_clock::now() + patience;
  while (!m_Connection.awaitDispatchFor(subscription.id, GLIMPSE_SLICE)) {
    if (!isWanted()) return std::nullopt;
    if (std::chrono::steady_clock::now() > answerDue) break;
  }
  return m_Connection.awaitDispatch(subscription.id, {});
}

void Session::closeProducer() { m_Connection.post(OpenWire::removeProducer(m_Id)); }

void Session::close() {
  if (m_Mode == TRANSACTED) rollback();
  m_Connection.post(OpenWire::removeSession(m_Id));
}

std::int64_t Session::transaction() {
  if (m_Mode == TRANSACTED && m_Transaction.number == OpenWire::NO_TRANSACTION) {
    m_Transaction.number = m_Connection.nextNumber();
    m_Transaction.refusalsBefore = m_Connection.refusals();
    m_Connection.postWithNext(OpenWire::transactionInfo(m_Id, m_Transaction.number, TransactionStep::Begin));
  }
  return m_Transaction.number;
}

void Session::finish(TransactionStep step) {
  bool committed = false;
  const ScopeExit release{[&] { releaseConsumers(committed); }};
  const Transaction transaction = std::exchange(m_Transaction, {});
  if (transaction.number == OpenWire::NO_TRANSACTION) {
    m_Connection.checkAlive();
  } else {
    // The broker says why it refused posted work at a time of its own choosing, even after the answer to a later
    // commit, and may commit the rest all the same; so every put asks for an answer, and all are in before the commit
    // is sent. A refusal of the transaction's posted acknowledgements that comes only with the commit's answer still
    // fails the commit.
    m_Connection.awaitAnswers();
    const auto isRefused = [&] { return m_Connection.refusals() != transaction.refusalsBefore; };
    const TransactionStep sent = isRefused() ? TransactionStep::Rollback : step;
    m_Connection.call(OpenWire::transactionInfo(m_Id, transaction.number, sent));
    if (step == TransactionStep::Commit && isRefused()) {
      throw cms::CMSException("The broker refused work of the transaction: " + m_Connection.lastRefusal());
    }
  }
  committed = step == TransactionStep::Commit;
}

// The broker offers a message again, and counts the delivery, only once the consumer that held it is gone.
void Session::releaseConsumers(bool committed) noexcept {
  try {
    for (const auto& [consumer, handed] : std::exchange(m_Handed, {})) {
      const std::int64_t lastReturned = committed ? handed.lastUnacknowledged() : handed.last;
      if (lastReturned != OpenWire::NONE_DELIVERED) {
        m_Connection.call(removal(consumer, lastReturned));
      } else if (handed.unsubscribed) {
        m_Connection.post(removal(consumer, lastReturned));
      }
    }
  } catch (const std::exception& error) {
    // The transaction's outcome stands, and losing the connection removes the consumers just as well.
    m_Connection.drop(error.what());
  }
}

OpenWire::Command Session::removal(std::int64_t consumer, std::int64_t lastReturned) {
  m_Connection.removeInbox(consumer);
  return OpenWire::removeConsumer(m_Id, consumer, lastReturned);
}

}  // namespace Qirvo::Client
