/*
 * Builds SWIFT MT messages in their XML form and checks how the evaluator tells business from
 * replies and which fields it answers for correlation. mt() assembles a document from type,
 * direction, tags and an optional network reply, and the tables run variations of it. The ACK
 * methods are static settings of RoutingMessageEvaluator that outlast a single message, so the
 * fixture resets them after each test.
 */
#include "Answers.h"

namespace Qirvo::Testing {
namespace {

// An empty value drops the whole element, so a table row can leave a tag out by passing nothing.
std::string tag(const std::string& name, const std::string& value) {
  return value.empty() ? "" : "<" + name + R"( tagValue=")" + value + R"("/>)";
}

std::string networkReply(const std::string& acceptance, const std::string& reason = {}) {
  return R"(<sg:AckNack><sg:AckNackBasicHeader AckNackBasicHeaderText="F21AAAADEFFAXXX0001000017"/>)" +
         element("sg:AckNackMessageText", tag("sg:tag451", acceptance) + tag("sg:tag405", reason)) + "</sg:AckNack>";
}

Message mt(const std::string& type, const std::string& direction, const std::string& tags = {},
           const std::string& reply = {}) {
  return Message{R"(<smt:MT xmlns:smt="urn:xmlns:SWIFTMTs" xmlns:sg="urn:xmlns:SWIFTGeneric">)" + reply +
                     R"(<sg:BasicHeader SenderLT="AAAADEFFAXXX"/><sg:ApplicationHeader MessageType=")" + type +
                     R"("><sg:Details IOIdentifier=")" + direction + R"("/></sg:ApplicationHeader>)" +
                     element("smt:MessageText", tag("smt:tag20", "REF-17") + tags) + "</smt:MT>",
                 {{"Sender", "//sg:BasicHeader/@SenderLT"},
                  {"Reference", "//x:tag20/@tagValue"},
                  {"Amount", "//x:tag32A/@tagValue"},
                  {"OrigBatchID", "//x:tag21/@tagValue"}}};
}

void useAckMethod(const std::string& name) {
  RoutingMessageEvaluator::setSAAACKMethod(name);
  RoutingMessageEvaluator::setSwiftACKMethod(name);
  RoutingMessageEvaluator::setTFDACKMethod(name);
}

// The first six characters, 260102, don't appear in the expected SWIFTMIR, which is
// AAAADEFFAXXX0001000017.
const std::string INPUT_REFERENCE = tag("smt:tag106", "260102AAAADEFFAXXX0001000017");
const std::string ABORTED = INPUT_REFERENCE + tag("smt:tag432", "12");

class MtXmlPayload : public testing::Test {
 protected:
  ~MtXmlPayload() override { useAckMethod(""); }

  Router m_Router;
};

TEST_F(MtXmlPayload, TellsRepliesFromBusiness) {
  const struct {
    std::string type, direction, tags, reply, traits, feedback, response;
  } cases[] = {{"103", "I", "", "", "", "W||", "none"},
               {"103", "O", "", networkReply("0"), "", "W||QVO00", "none"},
               {"103", "I", "", networkReply("0"), "reply ack", "W||", "ack [] 0..1"},
               {"103", "", "", networkReply("1", "T28008"), "reply nack", "W||", "ack [] 0..1"},
               {"012", "O", INPUT_REFERENCE, "", "reply ack delayed", "W||QVO02", "ack [] 0..1"},
               {"019", "O", ABORTED, "", "reply nack delayed", "W||12", "ack [] 0..1"},
               {"0120", "O", "", "", "", "W||QVO00", "none"},
               {"RCQ", "O", tag("smt:tag21", "BATCH-1"), "", "related", "W||QVO00", "none"},
               {"RCQ", "I", tag("smt:tag21", "BATCH-1"), "", "", "W||", "none"},
               {"RCQ", "O", "", "", "", "W||QVO00", "none"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + c.direction + c.tags + c.reply);
    const Message message = mt(c.type, c.direction, c.tags, c.reply);
    EXPECT_EQ(message->getMessageType(), c.type);
    EXPECT_TRUE(message->isBusinessFormat());
    EXPECT_EQ(traitsOf(message), c.traits);
    EXPECT_EQ(feedbackOf(message), c.feedback);
    EXPECT_EQ(responseOf(message), c.response);
  }
}

TEST_F(MtXmlPayload, IsAReplyOnlyInItsOwnNamespace) {
  // An empty namespace asks about the message alone, while a given one must also be the message's
  // own.
  const Message delivered = mt("012", "O");
  EXPECT_TRUE(delivered->isAck(""));
  EXPECT_TRUE(delivered->isAck("urn:xmlns:SWIFTMTs"));
  EXPECT_FALSE(delivered->isAck("urn:swift:xs:BlkAcc"));
  EXPECT_FALSE(delivered->isNack("urn:xmlns:SWIFTMTs"));
  EXPECT_TRUE(mt("019", "O")->isNack("urn:xmlns:SWIFTMTs"));
  EXPECT_FALSE(mt("019", "O")->isNack("urn:swift:xs:BlkAcc"));
}

TEST_F(MtXmlPayload, CorrelatesANotificationByTheTfdMethod) {
  // MIR needs more than the six leading characters of tag106: with 260102 alone there is nothing
  // left to search for and the token is empty, though the feedback code is still answered.
  const struct {
    std::string method, type, tags, answer;
  } cases[] = {
      {"MIR", "012", INPUT_REFERENCE, "SWIFTMIR=AAAADEFFAXXX0001000017 CORRESPCODE=QVO02 where CORRESPCODE IS NULL"},
      {"MIR", "012", tag("smt:tag106", "260102"), "= CORRESPCODE=QVO02"},
      {"MQID", "019", ABORTED, "MQID=ID CORRESPCODE=12"},
      {"CORRELID", "019", INPUT_REFERENCE, "CORRELID=ID CORRESPCODE="}};
  for (const auto& c : cases) {
    useAckMethod(c.method);
    EXPECT_EQ(answerOf(mt(c.type, "O", c.tags), "TRN", "ID"), c.answer);
  }
}

TEST_F(MtXmlPayload, CorrelatesTheNetworksAndTheInterfacesReplies) {
  const std::string header = " SWIFTMIR=F21AAAADEFFAXXX0001000017";
  const struct {
    std::string method, direction, reply, queueFeedback, answer;
  } cases[] = {{"MQID", "I", networkReply("0"), "275", "MQID=ID NETWORKCODE=0" + header},
               {"TRN", "I", networkReply("1", "T28008"), "275",
                "TRN=REF-17 NETWORKCODE=T28008" + header + " where ISSUER=AAAADEFF NETWORKCODE IS NULL"},
               {"CORRELID", "O", networkReply("0"), "275", "CORRELID=ID NETWORKCODE=0" + header},
               {"MQID", "O", networkReply("0"), "275", "MQID=ID INTERFACECODE=275"},
               {"TRN", "I", "", "275", "TRN=REF-17 INTERFACECODE=275 MQID=ID"},
               {"CORRELID", "I", "", "275", "CORRELID=ID INTERFACECODE=275 MQID=ID"},
               {"TRN", "I", "", "0", "MQID=ID"}};
  for (const auto& c : cases) {
    useAckMethod(c.method);
    EXPECT_EQ(answerOf(mt("103", c.direction, "", c.reply), "MQID", "ID", {{"MQFEED", c.queueFeedback}}), c.answer);
  }
  // The loop's last method, TRN, is still set here. Neither request carries MQFEED, and a message
  // without a network reply can't be answered by MQID without it.
  EXPECT_EQ(answerOf(mt("103", "I", "", networkReply("0")), "TRN", "ID"), "=");
  EXPECT_THROW(answerOf(mt("103", "I"), "MQID", "ID"), std::invalid_argument);
}

TEST_F(MtXmlPayload, MarksARefusalByWhetherAnythingIsPaid) {
  const auto codeOf = [](const std::string& type, const std::string& amount) {
    // The amount follows six digits and the currency. Zero, written as 0, or 0,00, puts RFD in
    // CORRESPCODE, and 0,01 puts it in NETWORKCODE. The 103 gets no RFD although it carries the
    // same tags.
    const Message message = mt(type, "O", tag("smt:tag21", "BATCH-1") + tag("smt:tag32A", "260102EUR" + amount));
    return textOf(message->getBusinessAggregationCode());
  };
  EXPECT_EQ(codeOf("103", "0,"), "TRN=REF-17");
  EXPECT_EQ(codeOf("RPN", "0,"), "TRN=REF-17 CORRESPCODE=RFD where BATCHID=BATCH-1");
  EXPECT_EQ(codeOf("RCQ", "0,00"), "TRN=REF-17 CORRESPCODE=RFD where BATCHID=BATCH-1");
  EXPECT_EQ(codeOf("RBE", "0,01"), "TRN=REF-17 NETWORKCODE=RFD where BATCHID=BATCH-1");
  EXPECT_THROW_TEXT(codeOf("RBE", ""), std::runtime_error, "Unable to find an amount in [] [no match]");
}

}  // namespace
}  // namespace Qirvo::Testing
