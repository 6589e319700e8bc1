#include "ActiveMq/Client/Connection.h"

#include <limits>
#include <random>
#include <sstream>
#include <utility>

#include "ActiveMq/Client/TcpStream.h"
#include "ActiveMq/Client/TlsStream.h"
#include "ActiveMq/Cms/CMSException.h"

namespace Qirvo::Client {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

/// The most memory that an idle connection keeps for its input.
constexpr std::size_t KEPT_INPUT_CAPACITY = 1024 * 1024;

/// Message ids are made from it, and the broker silently discards a message whose id it has seen before.
std::string randomConnectionId() {
  std::random_device random;
  std::ostringstream id;
  id.imbue(std::locale::classic());
  id << "ID:" << std::hex << random() << '-' << random() << '-' << random() << '-' << random() << ":1";
  return id.str();
}

std::unique_ptr<Stream> openStream(const BrokerAddress& address, const TlsSettings* tls) {
  if (tls || address.secure) return std::make_unique<TlsStream>(address, tls ? *tls : TlsSettings{});
  return std::make_unique<TcpStream>(address);
}

/// The time by which a broker that owes answers must give one, moved on by each answer that it gives.
class AnswerDeadline {
 public:
  AnswerDeadline(const std::uint64_t& answers, milliseconds patience)
      : m_Answers(answers), m_Counted(answers), m_Patience(patience), m_End(steady_clock::now() + patience) {}

  bool hasPassed() {
    const auto now = steady_clock::now();
    if (m_Answers != m_Counted) {
      m_Counted = m_Answers;
      m_End = now + m_Patience;
    }
    return now > m_End;
  }

 private:
  const std::uint64_t& m_Answers;
  std::uint64_t m_Counted;
  milliseconds m_Patience;
  steady_clock::time_point m_End;
};

[[noreturn]] void raise(const OpenWire::Failure& failure) {
  if (failure.className.ends_with(".InvalidSelectorException")) throw cms::InvalidSelectorException(failure.text);
  if (failure.className.ends_with(".InvalidDestinationException")) throw cms::InvalidDestinationException(failure.text);
  if (failure.className.ends_with(".IllegalStateException")) throw cms::IllegalStateException(failure.text);
  throw cms::CMSException(failure.className + ": " + failure.text);
}

}  // namespace

template <class Action>
void Connection::breakOnFailure(Action action) {
  try {
    if (m_Stream) return action();
  } catch (const std::exception& error) {
    drop(error.what());
  }
  throw cms::CMSException(m_Failure);
}

// Once the connection is established, the timeout bounds each silence, so a large message may take as long as it
// needs, and so may the answers to a large transaction: each answer to an asked command gives the wait a new
// deadline. Frames that answer nothing are chatter, which cannot hold a wait past its deadline. Until then, the stream
// holds the whole greeting to one deadline of its own.
template <class Condition>
void Connection::await(Condition isMet, milliseconds delay) {
  breakOnFailure([&] {
    AnswerDeadline deadline{m_Answers, m_Timeout + delay};
    while (!isMet()) {
      if (deadline.hasPassed() || !readFrame(m_Timeout + delay)) {
        throw cms::CMSException((m_Established ? "The broker did not answer within "
                                               : "The broker did not finish its greeting and the login within ") +
                                std::to_string(m_Timeout.count()) + " ms");
      }
    }
  });
}

std::unique_ptr<Connection> Connection::open(const std::string& uri, const TlsSettings* tls) {
  std::string failures;
  for (const BrokerAddress& address : parseBrokerUri(uri)) {
    try {
      return std::make_unique<Connection>(address, tls);
    } catch (const cms::CMSException& error) {
      failures += (failures.empty() ? "[" : "; [") + address.host + ':' + address.port + "] " + error.what();
    }
  }
  throw cms::CMSException("Unable to connect to " + failures);
}

Connection::Connection(const BrokerAddress& address, const TlsSettings* tls)
    : m_Stream(openStream(address, tls)), m_Timeout(address.timeout), m_Id(randomConnectionId()) {
  m_Stream->write(OpenWire::greeting());
  await([this] { return m_BrokerVersion != 0; });
  if (m_BrokerVersion < OpenWire::VERSION) {
    throw cms::CMSException("The broker speaks OpenWire " + std::to_string(m_BrokerVersion) + ", which is too old");
  }
  call(OpenWire::connectionInfo(m_Id, address.user, address.password));
  m_Stream->established();
  m_Established = true;
}

void Connection::call(OpenWire::Command command) {
  m_Response = {};
  send(std::move(command), true);
  await([this] { return m_Response.commandId == m_LastCommand; });
  if (m_Response.failure) raise(*m_Response.failure);
}

void Connection::post(OpenWire::Command command) { send(std::move(command), false); }

void Connection::ask(OpenWire::Command command) {
  send(std::move(command), true);
  m_Unanswered.insert(m_LastCommand);
}

void Connection::awaitAnswers() {
  await([this] { return m_Unanswered.empty(); });
}

void Connection::postWithNext(OpenWire::Command command) {
  m_Output += std::move(command).stamped(nextCommandId(), false);
}

void Connection::checkAlive() {
  breakOnFailure([this] {
    AnswerDeadline deadline{m_Answers, m_Timeout};
    while (readFrame(milliseconds{0})) {
      if (deadline.hasPassed()) throw cms::CMSException("The broker keeps sending what nobody asked for");
    }
  });
}

bool Connection::isAlive() {
  try {
    checkAlive();
    return true;
  } catch (const cms::CMSException&) {
    return false;
  }
}

bool Connection::holdsMessageFor(std::int64_t consumer) {
  auto& inbox = m_Inboxes.at(consumer);
  std::erase_if(inbox, [](const auto& delivery) { return !delivery; });
  return !inbox.empty();
}

std::optional<OpenWire::Delivery> Connection::awaitDispatch(std::int64_t consumer, milliseconds delay) {
  auto& inbox = m_Inboxes.at(consumer);
  await([&] { return !inbox.empty(); }, delay);
  std::optional<OpenWire::Delivery> delivery = std::move(inbox.front());
  inbox.pop_front();
  return delivery;
}

bool Connection::awaitDispatchFor(std::int64_t consumer, milliseconds wait) {
  const auto& inbox = m_Inboxes.at(consumer);
  breakOnFailure([&] {
    for (const auto deadline = steady_clock::now() + wait; inbox.empty();) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
      if (left <= milliseconds{0} || !readFrame(left)) return;
    }
  });
  return !inbox.empty();
}

void Connection::close() {
  call(OpenWire::removeConnection(m_Id));
  post(OpenWire::shutdownInfo());
}

void Connection::drop(const char* reason) {
  m_Stream.reset();
  m_Failure = reason;
}

std::int32_t Connection::nextCommandId() {
  m_LastCommand = m_LastCommand % std::numeric_limits<std::int32_t>::max() + 1;
  return m_LastCommand;
}

void Connection::send(OpenWire::Command command, bool responseRequired) {
  std::string bytes = std::move(command).stamped(nextCommandId(), responseRequired);
  bytes.insert(0, std::exchange(m_Output, {}));
  breakOnFailure([&] { m_Stream->write(bytes); });
}

bool Connection::readFrame(milliseconds wait) {
  for (;;) {
    std::string_view unused = std::string_view{m_Input}.substr(m_InputUsed);
    if (auto frame = OpenWire::takeFrame(unused)) {
      m_InputUsed = m_Input.size() - unused.size();
      file(std::move(*frame));
      return true;
    }
    m_Input.erase(0, std::exchange(m_InputUsed, 0));
    if (m_Input.empty() && m_Input.capacity() > KEPT_INPUT_CAPACITY) m_Input.shrink_to_fit();
    if (!m_Stream->read(m_Input, wait)) return false;
  }
}

void Connection::file(OpenWire::Incoming frame) {
  // Whatever call is waiting now is not what the broker refused.
  if (const auto* error = std::get_if<OpenWire::ConnectionError>(&frame)) countRefusal(error->failure);
  if (const auto* greeting = std::get_if<OpenWire::Greeting>(&frame)) m_BrokerVersion = greeting->version;
  if (auto* response = std::get_if<OpenWire::Response>(&frame)) {
    if (m_Unanswered.erase(response->commandId) == 0) {
      m_Response = std::move(*response);
    } else {
      ++m_Answers;
      if (response->failure) countRefusal(*response->failure);
    }
  }
  if (auto* dispatch = std::get_if<OpenWire::Dispatch>(&frame); dispatch && hasInbox(dispatch->consumer)) {
    m_Inboxes[dispatch->consumer].push_back(std::move(dispatch->delivery));
  }
}

void Connection::countRefusal(const OpenWire::Failure& failure) {
  ++m_Refusals;
  m_LastRefusal = failure.className + ": " + failure.text;
}

}  // namespace Qirvo::Client
