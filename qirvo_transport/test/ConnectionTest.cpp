#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "BrokerFixture.h"
#include "Identity.h"
#include "Loopback.h"

namespace Qirvo::Testing {
namespace {

using namespace std::string_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

std::string unusedUri() { return "tcp://127.0.0.1:" + std::to_string(reservePort()); }

class Connecting : public BrokerFixture {};

TEST_F(Connecting, KeepsTheConnectionUnlessToldOtherwise) {
  helper.put("kept");
  helper.connect("any", broker.uri(), false);
  EXPECT_TRUE(helper.commit());

  helper.put("dropped");
  helper.connect("any", "", false);
  EXPECT_FALSE(helper.commit()) << "an empty URI connects anew";
  EXPECT_THAT(drain(broker), ElementsAre("kept"));

  TestHelper withoutQueue;
  withoutQueue.connect("", broker.uri(), false);
  EXPECT_THROW_TEXT(withoutQueue.get(), std::logic_error, "Queue name not specified.");
  EXPECT_THROW_TEXT(withoutQueue.getQueueDepth(), std::logic_error, "Queue name not specified");
}

TEST_F(Connecting, TakesTheUrisOfOtherClients) {
  const std::string live = broker.uri();
  const std::string dead = unusedUri();
  const std::string uris[] = {live + "?wireFormat=openwire&connection.useAsyncSend=true&soTimeout=0",
                              "tcp://localhost" + live.substr(live.rfind(':')) + "/",
                              "failover:(" + dead + ", " + live + "?soConnectTimeout=9000)?randomize=false",
                              "failover://(" + live + ")", "failover:" + dead + "," + live};
  for (const std::string& uri : uris) TestHelper{uri}.put(uri, false);
  EXPECT_THAT(drain(broker), testing::ElementsAreArray(uris));
}

TEST(Connection, RefusesAMalformedUri) {
  for (const char* uri : {"localhost:61616", "http://host:1", "tcp://host", "tcp://:1", "tcp://host:65536",
                          "failover:(tcp://host:1", "failover:()", "failover:(tcp://host:1,host:2)"}) {
    EXPECT_THROW_TEXT(TestHelper{uri}, cms::CMSException, "Invalid broker URI ["s + uri + "]");
  }
}

TEST(Connection, ShowsNoPassword) {
  TestHelper helper;
  for (const std::string& uri : {unusedUri() + "?username=u&password=hunter2", "tcp://u:hunter2@host:1"s,
                                 "failover:(" + unusedUri() + "?password=hunter2,bad)"}) {
    EXPECT_THROW_TEXT(helper.connect("", uri, false), cms::CMSException, Not(HasSubstr("hunter2")));
    EXPECT_THAT(helper.getLastReplyQueueManager(), AllOf(HasSubstr("****"), Not(HasSubstr("hunter2"))));
  }
  EXPECT_THAT(traceText(), AllOf(HasSubstr("password=****"), Not(HasSubstr("hunter2"))));
}

TEST(Connection, FailsCleanlyOnAPeerThatIsNoUsableBroker) {
  const struct {
    std::string bytes, reason;
  } cases[] = {{"HTTP/1.1 400 Bad Request\r\n", "too large"},
               {"\0\0\0\4\1Act"s, "ends too early"},
               {"\0\0\0\15\1ActiveMQ\0\0\0\11"s, "OpenWire 9"},
               {"\0\0\0\15\1ActiveMQ\0\0\0\14\0\0\0\10\25\0\0\0\0\0\1\1"s, "Malformed frame"},
               {"\0\0\1\0\1ActiveMQ"s, "closed the connection"}};
  const LoopbackSocket server{SOCK_STREAM};
  ASSERT_EQ(listen(server.descriptor(), 1), 0);
  for (const auto& c : cases) {
    const std::jthread peer{[&] {
      const int client = accept(server.descriptor(), nullptr, nullptr);
      send(client, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
      shutdown(client, SHUT_WR);
      for (char byte = 0; recv(client, &byte, 1, 0) > 0;) {
      }
      close(client);
    }};
    EXPECT_THROW_TEXT(TestHelper{"tcp://127.0.0.1:" + std::to_string(server.port())}, cms::CMSException,
                      HasSubstr(c.reason));
  }
}

/// A broker with one user, who may write to no queue but QUEUE.
class Guarded : public testing::Test {
 protected:
  static constexpr char PLUGINS[] = R"(<plugins>
      <simpleAuthenticationPlugin><users>
        <authenticationUser username="clerk" password="a&amp;b,c" groups="clerks"/>
      </users></simpleAuthenticationPlugin>
      <authorizationPlugin><map><authorizationMap><authorizationEntries>
        <authorizationEntry queue=">" read="clerks" write="chiefs" admin="clerks"/>
        <authorizationEntry queue="payments" read="clerks" write="clerks" admin="clerks"/>
      </authorizationEntries></authorizationMap></map></authorizationPlugin>
    </plugins>)";

  /// The attributes of the broker's element.
  explicit Guarded(std::string attributes = {})
      : broker({.configuration = PLUGINS, .attributes = std::move(attributes)}) {}

  const ShortPauses shortPauses;
  PrivateBroker broker;
  const std::string uri = "failover:(" + broker.uri() + ")?username=clerk&password=a%26b%2Cc";
  TestHelper helper{uri};

  void expectARefusalToFailOnlyTheTransactionOfThePutThatCausedIt() {
    // The broker says what it refused at a time of its own choosing, so a few rounds give it a few chances.
    for (int round = 0; round < 5; ++round) {
      helper.openQueue("vault");
      helper.put("refused");
      helper.openQueue(QUEUE);
      EXPECT_NO_THROW(helper.put("allowed", false));
      EXPECT_FALSE(helper.commit());
    }
    TestHelper reader{uri};
    std::vector<std::string> bodies;
    for (std::string body = reader.get(false); body != "none"; body = reader.get(false)) bodies.push_back(body);
    EXPECT_EQ(bodies, std::vector<std::string>(5, "allowed"));
  }
};

/// Its broker stores the rest of a transaction whose posted work it refused, if the client commits.
class LenientlyGuarded : public Guarded {
 protected:
  LenientlyGuarded() : Guarded(R"(rollbackOnlyOnAsyncException="false")") {}
};

TEST_F(Guarded, AWrongPasswordIsRefused) {
  EXPECT_THROW_TEXT(TestHelper{broker.uri() + "?username=clerk&password=a"}, cms::CMSException,
                    HasSubstr("password is invalid"));
}

TEST_F(Guarded, ARefusedPutFailsItsWholeTransaction) {
  helper.put("allowed");
  helper.openQueue("vault");
  helper.put("refused");
  EXPECT_FALSE(helper.commit());

  helper.connect("", uri, false);
  EXPECT_THROW_TEXT(helper.put("refused", false), std::runtime_error, "Put message to [vault] failed.");
  EXPECT_EQ(helper.getQueueDepth(QUEUE), 0);
}

TEST_F(Guarded, ARefusalFailsOnlyTheTransactionOfThePutThatCausedIt) {
  expectARefusalToFailOnlyTheTransactionOfThePutThatCausedIt();
}

TEST_F(LenientlyGuarded, ARefusalFailsOnlyTheTransactionOfThePutThatCausedIt) {
  expectARefusalToFailOnlyTheTransactionOfThePutThatCausedIt();
}

// The refusal of the last put comes while the commit waits for its answer.
TEST_F(LenientlyGuarded, ACommitFailsWhenThePutJustBeforeItWasRefused) {
  int failed = 0;
  for (int round = 0; round < 10; ++round) {
    helper.openQueue(QUEUE);
    helper.put("allowed");
    helper.openQueue("vault");
    helper.put("refused");
    if (!helper.commit()) ++failed;
  }
  EXPECT_EQ(failed, 10);
}

// The broker tells of a refused posted put at a time of its own choosing: under load, after it has answered the next
// commit.
TEST_F(LenientlyGuarded, ACommitFailsWhenAPutOfItsTransactionWasRefusedWhileTheBrokerIsBusy) {
  constexpr int ROUNDS = 500;
  std::vector<std::jthread> load;
  for (int i = 0; i < 4; ++i) {
    load.emplace_back([&](const std::stop_token& stop) {
      TestHelper busy{uri};
      busy.openQueue("vault");
      const std::string large(200'000, 'x');
      while (!stop.stop_requested()) {
        busy.put(large);
        busy.commit();
      }
    });
  }
  int wronglyCommitted = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    helper.openQueue(QUEUE);
    helper.put("lost");
    helper.openQueue("vault");
    helper.put("refused");
    if (helper.commit()) ++wronglyCommitted;
    helper.openQueue(QUEUE);
    helper.put("innocent");
    EXPECT_TRUE(helper.commit()) << "round " << round;
  }
  load.clear();

  EXPECT_EQ(wronglyCommitted, 0);
  TestHelper reader{uri};
  std::size_t innocent = 0;
  for (std::string body = reader.get(false); body != "none"; body = reader.get(false)) {
    EXPECT_EQ(body, "innocent");
    ++innocent;
  }
  EXPECT_EQ(innocent, ROUNDS);
}

TEST_F(Guarded, AMessageWhoseCopyIsRefusedStaysOnItsQueue) {
  helper.put("payment", false);
  helper.setBackupQueue("vault");
  EXPECT_THROW_TEXT(helper.get(), std::runtime_error, "Unable to put the message to backup queue [vault].");
  EXPECT_TRUE(helper.commit());

  helper.setBackupQueue("");
  helper.setAutoAbandon(1);
  for (const bool syncpoint : {true, false}) {
    EXPECT_THROW_TEXT(helper.get(syncpoint), std::runtime_error,
                      "Unable to put the message to backout/dead letter queue.");
    EXPECT_TRUE(helper.commit());
  }
  EXPECT_EQ(helper.getQueueDepth(), 1);
}

class Tls : public testing::Test {
 protected:
  std::string uri(const std::string& start) const { return start + ":" + std::to_string(broker.securePort()); }

  const Identity identity{"localhost"};
  PrivateBroker broker{{.keyStore = identity.pkcs12()}};
  TestHelper helper;
};

TEST_F(Tls, CarriesMessagesAlsoAfterAReconnection) {
  const std::string large(300'000, 'x');
  for (const char* ciphers : {"", "ECDHE-RSA-AES256-GCM-SHA384", "TLS_AES_128_GCM_SHA256"}) {
    SCOPED_TRACE(ciphers);
    helper.connect("", uri("tcp://127.0.0.1"), identity.certificate(), ciphers, "localhost", false);
    helper.openQueue(QUEUE);
    EXPECT_EQ(helper.get(), "none");
    helper.put(large, false);
    EXPECT_TRUE(helper.get(false) == large);
  }
}

TEST_F(Tls, FailsRatherThanTrustTheWrongPeer) {
  const Identity stranger{"localhost"};
  const struct {
    std::string uri, trusted, ciphers, peer, reason;
  } cases[] = {{uri("ssl://localhost"), stranger.certificate(), "", "", "self-signed"},
               {uri("ssl://localhost"), "", "", "", "self-signed"},
               {uri("ssl://localhost"), "missing.pem", "", "", "Unable to read the trusted certificates"},
               {uri("ssl://localhost"), identity.certificate(), "", "bank.example", "hostname mismatch"},
               {uri("ssl://127.0.0.1"), identity.certificate(), "", "", "IP address mismatch"},
               {uri("ssl://localhost"), identity.certificate(), "ECDHE-ECDSA-AES128-GCM-SHA256", "", "handshake"},
               {uri("ssl://localhost"), identity.certificate(), "NO-SUCH-CIPHER", "", "No usable cipher"},
               {broker.uri(), identity.certificate(), "", "localhost", "Unable to connect"}};
  for (const auto& c : cases) {
    helper.clearSSLOptions();
    helper.connect("", broker.uri(), false);
    EXPECT_THROW_TEXT(helper.connect("", c.uri, c.trusted, c.ciphers, c.peer, false), cms::CMSException,
                      HasSubstr(c.reason));
    EXPECT_THROW(helper.openQueue(QUEUE), std::logic_error) << "the clear connection is gone";
  }
}

TEST_F(Tls, AnSslUriTrustsWhatTheSystemDoes) {
  EXPECT_THROW(helper.connect("", uri("ssl://localhost"), false), cms::CMSException);
  setenv("SSL_CERT_FILE", identity.certificate().c_str(), 1);
  TestHelper{uri("ssl://localhost")}.put("secret", false);
  unsetenv("SSL_CERT_FILE");
  EXPECT_THAT(drain(broker), ElementsAre("secret"));
}

}  // namespace
}  // namespace Qirvo::Testing
