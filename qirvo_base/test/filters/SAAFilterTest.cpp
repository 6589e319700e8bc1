/*
 * Tests the exchange of a transfer as a group of two messages, a request derived from it by a
 * stylesheet and then the file itself. SERVER sends such a group and CLIENT receives one, checking
 * the request's signature against the key in the headers. The filter reaches the broker through a
 * shared batch manager, which newFilter sets up. The tests play the other side with peer
 * connections, put or inspect groups there, and settle the filter's transaction with Commit or
 * Rollback.
 */
#include "Swift/SAAFilter.h"

#include "AppException.h"
#include "Base64.h"
#include "BatchManager/BatchManager.h"
#include "BatchManager/Storages/BatchMQStorage.h"
#include "BrokerTest.h"
#include "Swift/SwiftFormatFilter.h"

namespace Qirvo::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::UnorderedElementsAre;

/// Without a service, no SERVICE header.
NameValueCollection fileActHeaders(const std::string& group, const std::string& key = "shared key",
                                   const std::string& service = "SAA_FILEACT") {
  // The stylesheet turns a transfer into the short request that request() spells out, so the two
  // have to be changed together.
  NameValueCollection headers{{"MQGROUPID", group}, {"LAUKEY", key}, {"XSLTFILE", dataFile("request.xslt")}};
  if (!service.empty()) headers.Add("SERVICE", service);
  return headers;
}

std::string request(const std::string& reference) { return "<Request>" + reference + "</Request>"; }

// Builds the expected message with SwiftFormatFilter and the FileAct service. Tests compare it for
// equality with what was sent, which relies on signing the same text with the same key giving the
// same result.
std::string signedRequest(const std::string& reference, const std::string& key = "shared key") {
  SwiftFormatFilter lau;
  return filtered(lau, request(reference), SERVER, fileActHeaders("", key));
}

TEST(SAAFilter, NeedsABatchManager) {
  // Without a manager the filter can still be constructed. The error appears only when it is used,
  // and in all three operations.
  SAAFilter filter{nullptr};
  EXPECT_THROW_TEXT(filtered(filter, "<a/>", SERVER), std::runtime_error, "Null SAA BatchManager ");
  EXPECT_THROW_TEXT(filter.Commit(), std::runtime_error, "Null SAA BatchManager ");
  EXPECT_THROW_TEXT(filter.Rollback(), std::runtime_error, "Null SAA BatchManager ");
}

class SAAFilterOnBroker : public BrokerTest {
 protected:
  SAAFilter newFilter() const {
    const auto manager = std::make_shared<BatchManager<BatchMQStorage>>(BatchManagerBase::MQ);
    manager->storage().initialize(TransportHelper::AMQ);
    manager->storage().setQueue(QUEUE);
    manager->storage().setTransportURI(m_Broker.uri());
    // Sets the delivery limit on which the poison tests rely: they roll back twice, so the
    // filter's own read is the third delivery.
    manager->storage().setAutoAbandon(3);
    return SAAFilter{manager};
  }

  /// The group is named after the reference.
  void send(const std::string& reference, const std::string& key = "shared key",
            const std::string& service = "SAA_FILEACT") {
    // Sending writes nothing to the output. The group stays in the filter's transaction until the
    // test calls Commit.
    EXPECT_EQ(filtered(m_Filter, transfer(reference), SERVER, fileActHeaders(reference, key, service)), "");
  }

  /// The first message of the group, which stays on the queue.
  std::string requestSent(const std::string& group) const {
    ManagedBuffer body;
    bool poisoned = false;
    const auto saa = peer();
    EXPECT_EQ(saa->getGroupMessage(&body, group, poisoned), TransportHelper::MESSAGE_FOUND);
    // Puts the request back, though this counts as one delivery towards the limit of 3.
    saa->rollback();
    return body.str();
  }

  void offer(const std::string& group, const std::string& request) const {
    const auto saa = peer();
    // The request has to be number 1 and the file number 2 with the last flag, the same layout
    // that the filter produces when it sends.
    saa->putGroupMessage(bufferWith(request).get(), group, 1, false);
    saa->putGroupMessage(bufferWith("file of " + group).get(), group, 2, true);
    ASSERT_TRUE(saa->commit());
  }

  NameValueCollection receive(const std::string& group, const std::string& key = "shared key",
                              const std::string& service = "SAA_FILEACT") {
    // A receive expects the group id in Base64, while a send takes it as plain text.
    NameValueCollection headers = fileActHeaders(Base64::encode(group), key, service);
    // A new buffer for each call keeps an earlier file from passing for this one. As a member it
    // can still be examined after ProcessMessage has thrown.
    m_File = bufferWith();
    m_Filter.ProcessMessage(WorkItem<ManagedBuffer>{}, m_File, headers, CLIENT);
    return headers;
  }

  SAAFilter m_Filter = newFilter();
  WorkItem<ManagedBuffer> m_File;
};

TEST_F(SAAFilterOnBroker, SendsASignedRequestAndTheFileAsOneGroup) {
  m_Filter.Commit();
  send("WITHDRAWN");
  m_Filter.Rollback();
  EXPECT_THROW(filtered(m_Filter, "not XML", SERVER, fileActHeaders("BROKEN")), std::runtime_error);
  send("R1");
  // Here Abort neither delivers nor withdraws: the queue is still empty after it, and the Commit
  // that follows delivers R1.
  m_Filter.Abort();
  EXPECT_EQ(depth(), 0);
  m_Filter.Commit();
  // Exactly the request and the file of R1. Neither the withdrawn group nor the one with
  // unreadable input has left a message behind.
  EXPECT_EQ(depth(), 2);

  const auto saa = peer();
  for (const std::string& expected : {signedRequest("R1"), transfer("R1")}) {
    ManagedBuffer body;
    bool poisoned = false;
    ASSERT_EQ(saa->getGroupMessage(&body, "R1", poisoned), TransportHelper::MESSAGE_FOUND);
    EXPECT_EQ(body.view(), expected);
    EXPECT_EQ(saa->isLastInGroup(), expected == transfer("R1"));
  }

  send("LOST");
  // With the broker gone the pending group cannot be delivered, and Commit has to say so.
  m_Broker.kill();
  EXPECT_THROW(m_Filter.Commit(), std::runtime_error);
}

TEST_F(SAAFilterOnBroker, ReceivesTheFileOfAnAuthenticRequest) {
  const auto saa = peer();
  saa->putGroupMessage(bufferWith(signedRequest("R1")).get(), "R1", 1, false);
  saa->putGroupMessage(bufferWith("any file").get(), "R1", 2, true);
  ASSERT_TRUE(saa->commit());

  try {
    receive("R2");
    ADD_FAILURE() << "nothing was thrown";
  } catch (const AppException& error) {
    EXPECT_EQ(error.getMessage(), "No message matching the specified ids was found.");
    EXPECT_EQ(error.getEventType().getType(), EventType::Warning);
  }

  EXPECT_THROW_TEXT(receive("R1", "other key"), std::runtime_error, "Message not authenticated");
  // The file has already been read when the signature is found wrong, so a filled buffer is no
  // sign of success. Only the absence of an exception is.
  EXPECT_EQ(m_File.get()->view(), "any file");
  // Gives both messages back, so that the same group can be received again with the right key.
  m_Filter.Rollback();

  // The date has the form 24/12/2024 09:30:00.
  EXPECT_THAT(receive("R1")["MessageDate"], MatchesRegex("[0-3][0-9]/[01][0-9]/2[0-9]{3} [0-2][0-9](:[0-5][0-9]){2}"));
  EXPECT_EQ(m_File.get()->view(), "any file");
  m_Filter.Commit();
  EXPECT_EQ(depth(), 0);
}

TEST_F(SAAFilterOnBroker, WithAKeySignsAndChecksAsFileActWhateverTheServiceHeaderSays) {
  // Sending and receiving are both run with no service header and with two other services. The
  // result must match signedRequest, which always uses SAA_FILEACT.
  for (const std::string service : {"", "SAE", "SAA_FIN"}) {
    SCOPED_TRACE("service " + service);
    send("SENT" + service, "shared key", service);
    m_Filter.Commit();
    EXPECT_EQ(requestSent("SENT" + service), signedRequest("SENT" + service));

    offer("UNSIGNED", request("UNSIGNED"));
    offer("OTHER-KEY", signedRequest("OTHER-KEY", "other key"));
    offer("GENUINE", signedRequest("GENUINE"));
    for (const std::string forged : {"UNSIGNED", "OTHER-KEY"}) {
      EXPECT_THROW_TEXT(receive(forged, "shared key", service), std::runtime_error, "Message not authenticated");
      // Takes the refused group off the queue. The next round offers groups with the same names
      // and must not meet the old ones.
      m_Filter.Commit();
    }
    receive("GENUINE", "shared key", service);
    EXPECT_EQ(m_File.get()->view(), "file of GENUINE");
    m_Filter.Commit();
  }

  // The counterpart without a key: the request goes out as the stylesheet made it, and an unsigned
  // one is accepted.
  send("PLAIN", "", "");
  m_Filter.Commit();
  EXPECT_EQ(requestSent("PLAIN"), request("PLAIN"));
  offer("UNSIGNED", request("UNSIGNED"));
  receive("UNSIGNED", "", "");
  EXPECT_EQ(m_File.get()->view(), "file of UNSIGNED");
}

TEST_F(SAAFilterOnBroker, DeadLettersBothMessagesOfAPoisonedExchangeAndNoneOfTheNext) {
  send("BAD");
  send("GOOD");
  m_Filter.Commit();
  const auto clumsy = peer();
  for (int delivery = 1; delivery < 3; ++delivery) {
    ManagedBuffer request;
    bool poisoned = false;
    // Only the request is delivered and rolled back, so the file has no earlier deliveries when
    // the limit is reached.
    ASSERT_EQ(clumsy->getGroupMessage(&request, "BAD", poisoned), TransportHelper::MESSAGE_FOUND);
    clumsy->rollback();
  }

  EXPECT_THROW_TEXT(receive("BAD"), AppException,
                    "FileAct message moved to dead letter queue because backout count exceeded");
  EXPECT_EQ(m_File.get()->view(), transfer("BAD"));
  // Both messages are already on the dead letter queue although the test has not called Commit.
  // Draining them also clears that queue for the final count.
  EXPECT_THAT(drain(DEAD_LETTERS), UnorderedElementsAre(signedRequest("BAD"), transfer("BAD")));

  receive("GOOD");
  EXPECT_EQ(m_File.get()->view(), transfer("GOOD"));
  m_Filter.Commit();
  EXPECT_EQ(depth() + depth(DEAD_LETTERS), 0);
}

TEST_F(SAAFilterOnBroker, DoesNotPassAFileAsReceivedWhenOnlyItIsPoisoned) {
  const auto saa = peer();
  // The file goes in alone, ahead of its request, so that getOne can only meet the file and raise
  // its count. The request is added later with no deliveries at all.
  saa->putGroupMessage(bufferWith("worn file").get(), "R1", 2, true);
  ASSERT_TRUE(saa->commit());
  for (int delivery = 1; delivery < 3; ++delivery) {
    ManagedBuffer file;
    ASSERT_EQ(saa->getOne(&file), TransportHelper::MESSAGE_FOUND);
    saa->rollback();
  }
  saa->disconnect();
  const auto late = peer();
  late->putGroupMessage(bufferWith(signedRequest("R1")).get(), "R1", 1, false);
  ASSERT_TRUE(late->commit());

  EXPECT_THROW_TEXT(receive("R1"), AppException,
                    "FileAct message moved to dead letter queue because backout count exceeded");
  // The file was read but is reported through the exception. The request is taken off the queue
  // too, while only the file moves to the dead letters.
  EXPECT_EQ(m_File.get()->view(), "worn file");
  EXPECT_EQ(depth(), 0);
  EXPECT_THAT(drain(DEAD_LETTERS), ElementsAre("worn file"));
}

}  // namespace
}  // namespace Qirvo::Testing
