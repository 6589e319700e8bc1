#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ActiveMq/Client/BrokerUri.h"
#include "ActiveMq/Client/Stream.h"
#include "ActiveMq/Client/TlsSettings.h"
#include "ActiveMq/OpenWire/Commands.h"
#include "ActiveMq/OpenWire/Incoming.h"

/// A synchronous client of the broker. It has no threads, and its objects are used by one thread at a time.
namespace Qirvo::Client {

/// One logged-in connection. Failures throw cms::CMSException. Any failure but the refusal of a call breaks the
/// connection for good, which makes the broker roll its work back; nothing reconnects beneath an open transaction.
/// Once logged in, a wait fails when the broker has sent nothing for the address's timeout, or has sent only frames
/// that answer nothing for that long: each answer to a command called or asked starts the timeout again.
class Connection {
 public:
  /// Tries the URI's addresses in order. With TLS settings, every one of them is reached over TLS.
  static std::unique_ptr<Connection> open(const std::string& uri, const TlsSettings* tls);

  /// The TCP connection may take the address's connect timeout; the TLS handshake, the broker's greeting and the
  /// login then have the address's timeout in all, however the broker spreads what it sends.
  Connection(const BrokerAddress& address, const TlsSettings* tls);

  const std::string& id() const { return m_Id; }
  /// A new number for a session, a consumer or a transaction.
  std::int64_t nextNumber() { return ++m_LastNumber; }

  /// Waits for the broker's answer.
  void call(OpenWire::Command command);
  /// Does not wait. If the broker refuses the command, it says so later, without saying which: see refusals.
  void post(OpenWire::Command command);
  /// Does not wait, but has the broker answer, and reads the answer when it comes. A refusal counts among the
  /// refusals.
  void ask(OpenWire::Command command);
  /// Waits until the broker has answered every command asked so far.
  void awaitAnswers();
  /// Posts the command together with the next one.
  void postWithNext(OpenWire::Command command);

  /// Throws when the connection is broken, or when what has arrived meanwhile shows that it is. Never waits.
  void checkAlive();
  bool isAlive();

  /// Dispatches are kept for a consumer while it has an inbox.
  void addInbox(std::int64_t consumer) { m_Inboxes[consumer]; }
  void removeInbox(std::int64_t consumer) { m_Inboxes.erase(consumer); }
  bool hasInbox(std::int64_t consumer) const { return m_Inboxes.contains(consumer); }
  /// Forgets the dispatches without a message, and says whether any other is left.
  bool holdsMessageFor(std::int64_t consumer);
  /// The consumer's next dispatch, which the broker may take that much longer to send than any other answer.
  std::optional<OpenWire::Delivery> awaitDispatch(std::int64_t consumer, std::chrono::milliseconds delay);
  /// Reads for at most that long, and says whether the consumer's next dispatch has come, without taking it.
  bool awaitDispatchFor(std::int64_t consumer, std::chrono::milliseconds wait);

  /// How many posted or asked commands the broker has refused so far, and why it refused the last.
  std::uint64_t refusals() const { return m_Refusals; }
  const std::string& lastRefusal() const { return m_LastRefusal; }

  /// Takes leave of the broker.
  void close();
  /// Breaks the connection.
  void drop(const char* reason);

 private:
  template <class Action>
  void breakOnFailure(Action action);
  template <class Condition>
  void await(Condition isMet, std::chrono::milliseconds delay = {});
  std::int32_t nextCommandId();
  void send(OpenWire::Command command, bool responseRequired);
  bool readFrame(std::chrono::milliseconds wait);
  void file(OpenWire::Incoming frame);
  void countRefusal(const OpenWire::Failure& failure);

  std::unique_ptr<Stream> m_Stream;  ///< null once the connection is broken
  std::string m_Failure;
  std::chrono::milliseconds m_Timeout;
  bool m_Established = false;
  std::string m_Id;
  std::int64_t m_LastNumber = 0;
  std::int32_t m_LastCommand = 0;

  std::string m_Output;
  std::string m_Input;
  std::size_t m_InputUsed = 0;

  std::int32_t m_BrokerVersion = 0;
  OpenWire::Response m_Response{};
  std::uint64_t m_Refusals = 0;
  std::string m_LastRefusal;
  std::unordered_set<std::int32_t> m_Unanswered;
  std::uint64_t m_Answers = 0;  ///< to asked commands, so far
  std::unordered_map<std::int64_t, std::deque<std::optional<OpenWire::Delivery>>> m_Inboxes;
};

}  // namespace Qirvo::Client
