#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ActiveMq/AmqHelper.h"
#include "Base64.h"
#include "Expectations.h"
#include "PrivateBroker.h"
#include "Sandbox.h"
#include "Waiting.h"

namespace Qirvo::Testing {

inline constexpr char QUEUE[] = "payments";
inline constexpr char DEAD_LETTERS[] = "ActiveMQ.DLQ";

/// A helper with operations on strings.
class TestHelper : public AmqHelper {
 public:
  TestHelper() = default;
  explicit TestHelper(const std::string& uri, const std::string& queue = QUEUE) {
    connect("", uri, false);
    openQueue(queue);
  }

  /// Returns the message's id.
  std::string put(std::string_view body, bool syncpoint = true) {
    putOne(reinterpret_cast<unsigned char*>(const_cast<char*>(body.data())), body.size(), syncpoint);
    return getLastMessageId();
  }

  void putItem(const std::string& group, long sequence, bool last) {
    ManagedBuffer buffer;
    buffer.copyFrom(group + std::to_string(sequence));
    putGroupMessage(&buffer, group, sequence, last);
  }

  /// The body; after "dead:" if the message was dead-lettered; or "none".
  std::string get(bool syncpoint = true) {
    ManagedBuffer buffer;
    return describe(getOne(&buffer, syncpoint, false), buffer);
  }

  std::string getItem(const std::string& group) {
    ManagedBuffer buffer;
    return describe(getGroupMessage(&buffer, group, backoutExceeded), buffer);
  }

  bool backoutExceeded = false;

 private:
  static std::string describe(long result, const ManagedBuffer& buffer) {
    if (result == NO_MESSAGE) return "none";
    return (result == DEAD_LETTERED ? "dead:" : "") + buffer.str();
  }
};

/// Takes every message off the queue, through a connection of its own.
inline std::vector<std::string> drain(const PrivateBroker& broker, const std::string& queue = QUEUE) {
  TestHelper reader{broker.uri(), queue};
  std::vector<std::string> bodies;
  for (std::string body = reader.get(false); body != "none"; body = reader.get(false)) bodies.push_back(body);
  return bodies;
}

/// A broker, and a helper that has QUEUE open on it.
class BrokerFixture : public testing::Test {
 protected:
  explicit BrokerFixture(BrokerSettings settings = {}) : broker(std::move(settings)) {}

  void putCommitted(const std::vector<std::string>& bodies) {
    for (const std::string& body : bodies) helper.put(body);
    ASSERT_TRUE(helper.commit());
  }

  const ShortPauses shortPauses;
  PrivateBroker broker;
  TestHelper helper{broker.uri()};
};

}  // namespace Qirvo::Testing
