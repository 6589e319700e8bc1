#include <chrono>
#include <string>

#include "BrokerFixture.h"
#include "Identity.h"
#include "Loopback.h"

namespace Qirvo::Testing {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

constexpr char IMPATIENT[] = "?soTimeout=2000";
/// A byte at a time to the client keeps every silence far below the time-out, and makes the broker's greeting last a
/// minute.
constexpr auto DRIP = 150ms;
/// What the drip passes on in about seven time-outs: a connect that ends later waited for the drip.
constexpr std::size_t GENEROUS = 100;

/// About 5 MB a second at most.
constexpr Pace STEADY{48 * 1024, 10ms};

std::string uriOf(const SlowRelay& relay) { return "tcp://127.0.0.1:" + std::to_string(relay.port()); }

class SlowLink : public testing::Test {
 protected:
  /// Over TLS, whatever the URI's scheme, trusting the broker.
  void connect(const std::string& uri, bool tls) {
    if (tls) {
      helper.connect("", uri, identity.certificate(), "", "localhost", false);
    } else {
      helper.connect("", uri, false);
    }
  }
  int portOf(bool tls) const { return tls ? broker.securePort() : broker.port(); }

  const Identity identity{"localhost"};
  PrivateBroker broker{{.keyStore = identity.pkcs12()}};
  TestHelper helper;
};

TEST_F(SlowLink, APeerThatDripsCannotHoldAConnect) {
  const struct {
    bool tls;
    const char* reason;
  } cases[] = {{false, "The broker did not finish its greeting and the login within 2000 ms"},
               {true, "The broker did not finish the TLS handshake within 2000 ms"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const SlowRelay drip{portOf(c.tls), {1, DRIP}};
    EXPECT_THROW_TEXT(connect(uriOf(drip) + IMPATIENT, c.tls), cms::CMSException, HasSubstr(c.reason));
    EXPECT_GT(drip.delivered(), 0U) << "the broker's answer did not even start";
    EXPECT_LT(drip.delivered(), GENEROUS);
  }
}

TEST_F(SlowLink, FailoverPassesADrippingPeerForTheNextAddress) {
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "TLS" : "TCP");
    const SlowRelay drip{portOf(tls), {1, DRIP}};
    const std::string direct = "tcp://127.0.0.1:" + std::to_string(portOf(tls));
    connect("failover:(" + uriOf(drip) + "," + direct + ")" + IMPATIENT, tls);
    EXPECT_LT(drip.delivered(), GENEROUS) << "it waited for the drip";

    helper.openQueue(QUEUE);
    helper.put("past the drip");
    ASSERT_TRUE(helper.commit());
    EXPECT_EQ(helper.get(), "past the drip");
    EXPECT_TRUE(helper.commit());
  }
}

TEST_F(SlowLink, ALargeMessageCrossesASlowSteadyLinkWhole) {
  std::string large(20'000'000, ' ');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "TLS" : "TCP");
    // Each way takes more than a time-out, and no silence comes near one.
    const SlowRelay link{portOf(tls), STEADY, STEADY};
    connect(uriOf(link) + "?soTimeout=3000", tls);
    helper.openQueue(QUEUE);
    helper.put(large, false);
    EXPECT_TRUE(helper.get(false) == large);
    EXPECT_GT(link.delivered(), large.size()) << "the message went around the link";
    helper.disconnect();
  }
}

}  // namespace
}  // namespace Qirvo::Testing
