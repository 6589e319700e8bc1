#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FilterTesting.h"
#include "PrivateBroker.h"
#include "TransportHelper.h"

namespace Qirvo::Testing {

class BrokerTest : public ::testing::Test {
 protected:
  static constexpr char QUEUE[] = "PAYMENTS";
  static constexpr char DEAD_LETTERS[] = "ActiveMQ.DLQ";

  NameValueCollection queueProperties(const std::string& queue = QUEUE) const {
    return {{"MQManagerType", "AMQ"}, {"MQQMgr", "QM"}, {"MQURI", m_Broker.uri()}, {"MQQueue", queue}};
  }

  /// Another user of the broker.
  std::unique_ptr<TransportHelper> peer(const std::string& queue = QUEUE) const {
    std::unique_ptr<TransportHelper> helper{TransportHelper::CreateHelper(TransportHelper::AMQ)};
    helper->connect("QM", m_Broker.uri(), false);
    helper->openQueue(queue);
    return helper;
  }

  long depth(const std::string& queue = QUEUE) const { return peer(queue)->getQueueDepth(queue); }

  /// Takes every message off the queue.
  std::vector<std::string> drain(const std::string& queue = QUEUE) const {
    const auto helper = peer(queue);
    std::vector<std::string> bodies;
    for (long left = helper->getQueueDepth(queue); left > 0; --left) {
      ManagedBuffer body;
      EXPECT_EQ(helper->getOne(&body), TransportHelper::MESSAGE_FOUND);
      bodies.push_back(body.str());
    }
    EXPECT_TRUE(helper->commit());
    return bodies;
  }

  PrivateBroker m_Broker;
};

}  // namespace Qirvo::Testing
