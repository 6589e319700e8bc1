/*
 * Checks that messages pass unharmed between the helper and a Java JMS client, in both directions.
 * The Java side runs as a separate command: tests describe messages to it as lines of
 * tab-separated text, exchange bodies through temporary files, and parse what it prints. Ids
 * printed by Java are plain text while the helper deals in Base64, so tests convert before
 * comparing. The cases cover bodies up to the largest size, headers and typed properties, text
 * that is not valid Unicode, message kinds the helper cannot read, and the dead letter queue.
 */
#include <algorithm>
#include <string_view>

#include "BrokerFixture.h"
#include "JmsPeer.h"
#include "StringUtil.h"

namespace Qirvo::Testing {
namespace {

using namespace std::string_literals;
using testing::Contains;
using testing::UnorderedElementsAre;
using Texts = std::vector<std::string>;

// Describes one message body by its JMS kind and content. The bytes are only a view, so the string
// behind them must live as long as the Body is in use.
struct Body {
  std::string kind;
  std::string_view bytes;
};

Texts split(const std::string& text, const char* separator) {
  Texts fields;
  StringUtil tokens{text};
  for (tokens.Split(separator); tokens.MoreTokens();) fields.push_back(tokens.NextToken());
  // Drops empty fields, such as the one after a final newline. Positions in the result therefore
  // count only fields that are not empty.
  std::erase(fields, "");
  return fields;
}

std::string everyByte() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

// The strings are static because the returned bodies only view them; local strings would be gone
// on return. Empty bodies of both kinds are included.
std::vector<Body> smallBodies() {
  // The s suffix keeps the NUL within the text, where a plain literal would be cut off.
  static const std::string text = "Plăți € \xF0\x9F\x92\xB6 \xED\x95\x9C \0 \x1F"s;
  static const std::string bytes = everyByte() + "\xC0\x80";
  return {{"text", text}, {"bytes", bytes}, {"text", ""}, {"bytes", ""}};
}

/// Under ThreadSanitizer each pass over these bytes takes a second or more, so the tests never copy them.
std::string largestBody() {
  std::string bytes(ManagedBuffer::DEFAULT_MAX_SIZE, 'x');
  // Overwrites the first three bytes with the UTF-8 form of the euro sign, so the size stays
  // exactly at the maximum while the text has fewer characters than bytes. The last byte becomes a
  // NUL, which must not be lost at the end.
  std::ranges::copy("€"s, bytes.begin());
  bytes.back() = '\0';
  return bytes;
}

// Wraps the Java command for both directions. Its temporary folder holds the body files, which
// last as long as the test.
class JavaClient : public BrokerFixture {
 protected:
  struct Received {
    std::string bodyFile;
    Texts fields;
  };

  JavaClient() { helper.setTimeout(60'000); }

  // The counter gives each file a new name, so that several bodies for one command don't overwrite
  // each other.
  std::string fileWith(std::string_view bytes) { return m_Files.write("sent" + std::to_string(++m_FileCount), bytes); }

  // Builds one line of input for the sender: kind, body file and further fields, separated by
  // tabs. A text with a type becomes, for example, "text", the path of sent1 and "type=other".
  std::string line(const Body& body, const std::string& fields = {}) {
    return body.kind + '\t' + fileWith(body.bytes) + '\t' + fields + '\n';
  }

  // Sends one message per line and returns the ids that Java printed, in the order of the lines.
  // The options are appended to the broker's address.
  Texts javaSends(const std::string& lines, const std::string& options = {}, const std::string& idPrefix = {}) {
    Command send = jmsPeer("send", broker.uri() + options, QUEUE, lines);
    if (!idPrefix.empty()) send.environment = {"JMS_ID_PREFIX=" + idPrefix};
    return split(outputOf(send), "\n");
  }

  // Asks for count messages and names a file for the body of each, in order. Each line of output
  // describes one message. The files are always named 0, 1 and so on, so a later call in the same
  // test writes to the same names: read the bodies before calling again.
  std::vector<Received> javaReceives(std::size_t count, const std::string& queue = QUEUE) {
    std::string files;
    for (std::size_t i = 0; i < count; ++i) files += m_Files / std::to_string(i) + '\n';
    std::vector<Received> messages;
    for (const std::string& fields : split(outputOf(jmsPeer("receive", broker.uri(), queue, files)), "\n")) {
      messages.push_back({m_Files / std::to_string(messages.size()), split(fields, "\t")});
    }
    return messages;
  }

  void expectBodiesToJava(const std::vector<Body>& bodies) {
    for (const Body& body : bodies) {
      helper.setMessageFormat(body.kind == "text" ? TransportHelper::TMT_RF_HEADER_2 : TransportHelper::TMT_NONE);
      // Put without syncpoint, as the Java process could not see the messages before a commit.
      helper.put(body.bytes, false);
    }
    const std::vector<Received> received = javaReceives(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      EXPECT_EQ(received.at(i).fields.at(0), bodies[i].kind) << i;
      // Compares the files with an outside command, which keeps the largest bodies from being read
      // back into this process.
      EXPECT_EQ(run({{"cmp", received.at(i).bodyFile, fileWith(bodies[i].bytes)}}).exitCode, 0) << i;
    }
  }

  void expectBodiesFromJava(const std::vector<Body>& bodies, const std::string& options = {}) {
    std::string lines;
    for (const Body& body : bodies) lines += line(body);
    javaSends(lines, options);
    for (const Body& body : bodies) {
      SCOPED_TRACE(body.kind + " of " + std::to_string(body.bytes.size()));
      ManagedBuffer buffer;
      EXPECT_EQ(helper.getOne(&buffer, false, false), TransportHelper::MESSAGE_FOUND);
      // A plain truth check, so that a failure does not print both bodies, which can be of the
      // maximum size.
      EXPECT_TRUE(buffer.view() == body.bytes);
      EXPECT_EQ(helper.getLastMessageFormat(), body.kind == "text" ? "TMT_STRING" : "");
    }
  }

 private:
  TemporaryFolder m_Files;
  int m_FileCount = 0;
};

TEST_F(JavaClient, ReadsOurBodies) { expectBodiesToJava(smallBodies()); }

// The temporary string lives until the end of the full expression, so the view into it holds for
// the whole call.
TEST_F(JavaClient, ReadsOurLargestText) { expectBodiesToJava({{"text", largestBody()}}); }

TEST_F(JavaClient, ReadsOurLargestBytes) { expectBodiesToJava({{"bytes", largestBody()}}); }

TEST_F(JavaClient, SendsBodiesThatWeRead) { expectBodiesFromJava(smallBodies()); }

TEST_F(JavaClient, SendsTheLargestTextThatWeRead) { expectBodiesFromJava({{"text", largestBody()}}); }

TEST_F(JavaClient, SendsTheLargestBytesThatWeRead) { expectBodiesFromJava({{"bytes", largestBody()}}); }

TEST_F(JavaClient, SendsCompressedBodiesThatWeRead) { expectBodiesFromJava(smallBodies(), "?jms.useCompression=true"); }

TEST_F(JavaClient, ReadsOurHeadersAndTypedProperties) {
  const std::string longName(9000, 'a');
  unsigned char body[] = "x";
  TransportReplyOptions options;
  // An id set before a put does not replace the broker's message id. It travels as the property
  // MessageID, while the real id is read back after the put.
  helper.setMessageId(Base64::encode("mine"));
  helper.setCorrelationId(Base64::encode("ț\xF0\x9F\x92\xB6"));
  helper.setApplicationName(longName);
  helper.putOneRequest(body, 1, "answers", "tcp://elsewhere:1", options);
  const std::string request = Base64::decode(helper.getLastMessageId());
  helper.putOneReply(ManagedBuffer{body, ManagedBuffer::REFERENCE, 1}, -5);
  const std::string reply = Base64::decode(helper.getLastMessageId());
  helper.putItem("ț\xF0\x9F\x92\xB6", 2, true);
  const std::string item = Base64::decode(helper.getLastMessageId());
  ASSERT_TRUE(helper.commit());

  const std::vector<Received> received = javaReceives(3);
  // The match covers the complete set of fields, so a property that nobody asked for fails it too.
  // The reply below must show no trace of the application name or correlation id used up by the
  // request.
  EXPECT_THAT(received.at(0).fields,
              UnorderedElementsAre("text", request, "correlation=ț\xF0\x9F\x92\xB6", "type=MQMT_REQUEST",
                                   "replyTo=queue://answers", "String:MessageID=mine", "String:AppName=" + longName,
                                   "String:ReplyBrokerURI=tcp://elsewhere:1"));
  EXPECT_THAT(received.at(1).fields, UnorderedElementsAre("text", reply, "type=MQMT_REPLY", "Long:feedback=-5"));
  EXPECT_THAT(received.at(2).fields,
              UnorderedElementsAre("text", item, "type=MQMT_DATAGRAM", "String:QirvoGroupId=ț\xF0\x9F\x92\xB6",
                                   "Integer:QirvoGroupSeq=2", "Boolean:QirvoLastInGroup=true"));
}

TEST_F(JavaClient, SendsHeadersAndTypedPropertiesThatWeRead) {
  // The group is sent with item 2 ahead of item 1, and the request stands third, so the gets below
  // have to select instead of taking messages as they come.
  const Texts ids = javaSends(
      line({"text", "second"}, "String:QirvoGroupId=ț\tInteger:QirvoGroupSeq=2\tBoolean:QirvoLastInGroup=true") +
      line({"bytes", "first"}, "String:QirvoGroupId=ț\tInteger:QirvoGroupSeq=1") +
      line({"text", "request"},
           "type=MQMT_REQUEST\tcorrelation=\xF0\x9F\x92\xB6\treplyTo=queue://answers\tString:ReplyBrokerURI=there\t"
           "String:AppName=\xF0\x9F\x92\xB6\tDouble:rate=1.5\tLong:feedback=-8589934592") +
      line({"text", "foreign"}, "type=other\treplyTo=topic://news\tString:feedback=12\tString:QirvoGroupId=alone"));

  helper.setMessageId(Base64::encode(ids.at(2)));
  EXPECT_EQ(helper.get(), "request");
  EXPECT_EQ(helper.getLastMessageId(), Base64::encode(ids.at(2)));
  EXPECT_EQ(helper.getLastMessageType(), TransportHelper::MQMT_REQUEST);
  EXPECT_EQ(helper.getLastCorrelId(), Base64::encode("\xF0\x9F\x92\xB6"));
  EXPECT_EQ(helper.getLastReplyQueue(), "answers");
  EXPECT_EQ(helper.getLastReplyBrokerURI(), "there");
  EXPECT_EQ(helper.getApplicationName(), "\xF0\x9F\x92\xB6");
  // This value is -2 to the power of 33 and fits only in a 64-bit number.
  EXPECT_EQ(helper.getLastFeedback(), -8589934592);

  EXPECT_EQ(helper.getItem("ț"), "first");
  EXPECT_FALSE(helper.isLastInGroup());
  EXPECT_EQ(helper.getItem("ț"), "second");
  EXPECT_TRUE(helper.isLastInGroup());

  // What the helper does not know is mapped or ignored: an unknown type counts as a datagram, a
  // topic is not reported as a reply queue, and feedback sent as the string "12" is still read as
  // a number.
  EXPECT_EQ(helper.get(), "foreign");
  EXPECT_EQ(helper.getLastMessageType(), TransportHelper::MQMT_DATAGRAM);
  // Unlike a message without a reply-to, one that names a topic does clear "answers", the reply
  // queue of the request.
  EXPECT_EQ(helper.getLastReplyQueue(), "");
  EXPECT_EQ(helper.getLastFeedback(), 12);
  EXPECT_EQ(helper.getLastGroupId(), "") << "a group needs its sequence number too";
}

// A Java string may hold half a surrogate pair, and a Java sender chooses how its message ids begin.
TEST_F(JavaClient, SendsIdsAndQueueNamesHoldingHalfASurrogatePairThatWeGiveBackAsTheyCame) {
  // The cases are a high half alone, a low half alone, two high halves, a low half before a
  // complete pair, and a half between quotes, which must also survive in a selector. They are
  // written as escapes, which javaText turns into the form the helper uses.
  for (const std::string half : {"\\ud800", "\\udc00", "\\udbff\\udbff", "\\udfff\\ud83d\\udcb6", "'\\ud800'"}) {
    SCOPED_TRACE(half);
    const Texts javaIds =
        javaSends(line({"text", "by message id"}) +
                      line({"text", "by correlation id"}, "correlation=c" + half + "\treplyTo=queue://r" + half),
                  "", "ID:" + half + "-");
    ASSERT_EQ(javaIds.size(), 2U);
    Texts ids;
    for (const std::string& javaId : javaIds) {
      ASSERT_EQ(helper.peek(QUEUE, ids.empty()), TransportHelper::MESSAGE_FOUND);
      EXPECT_EQ(Base64::decode(helper.getLastMessageId()), javaText(javaId));
      ids.push_back(helper.getLastMessageId());
    }
    // The last peek was at the second message, so this is the correlation id that Java gave it.
    const std::string correlationId = helper.getLastCorrelId();
    EXPECT_EQ(Base64::decode(correlationId), javaText("c" + half));

    helper.setCorrelationId(correlationId);
    EXPECT_EQ(helper.get(), "by correlation id");
    EXPECT_EQ(helper.getLastReplyQueue(), javaText("r" + half));
    helper.setMessageId(ids[0]);
    EXPECT_EQ(helper.get(), "by message id");
    EXPECT_EQ(helper.getLastMessageId(), ids[0]);
    ASSERT_TRUE(helper.commit());

    // The name must lead back to the very queue that Java named: the reply goes out under the
    // helper's form of it and is received under Java's.
    helper.openQueue(helper.getLastReplyQueue());
    helper.put("reply");
    ASSERT_TRUE(helper.commit());
    EXPECT_EQ(readFile(javaReceives(1, "r" + half).at(0).bodyFile), "reply");
    // The next round reads from the usual queue again.
    helper.openQueue(QUEUE);
  }
}

TEST_F(JavaClient, SendsMessagesOfOtherKindsThatAreShownThenPassedOverUntilTheirThirdDelivery) {
  const std::vector<Body> others = {{"map", "table"}, {"object", "thing"}, {"stream", "flow"}};
  std::string lines;
  for (const Body& body : others) lines += line(body);
  Texts ids = javaSends(lines + line({"text", "words"}));
  helper.setTimeout(1'000);
  // Each get that passes over a message counts as a delivery of it. The get of "words" is the
  // first and the empty get the second, so the next one is the third and abandons the message.
  helper.setAutoAbandon(3);

  for (const std::string& id : ids) {
    // A peek shows kinds of message that a get cannot return, with their ids and a length.
    ASSERT_EQ(helper.peek(QUEUE, id == ids.front()), TransportHelper::MESSAGE_FOUND);
    EXPECT_EQ(helper.getLastMessageId(), Base64::encode(id));
    EXPECT_GT(helper.getLastMessageLength(), 0U);
  }
  EXPECT_EQ(helper.getQueueDepth(), 4);

  EXPECT_EQ(helper.get(), "words") << "nothing blocks the message behind them";
  ASSERT_TRUE(helper.commit());
  EXPECT_EQ(helper.get(), "none");
  for (const std::string& id : {ids[0], ids[1], ids[2]}) {
    // The prefix marks an abandoned message. Nothing follows it, as these kinds have no body that
    // the helper can give as text.
    EXPECT_EQ(helper.get(), "dead:");
    EXPECT_EQ(helper.getLastMessageId(), Base64::encode(id));
    ASSERT_TRUE(helper.commit());
  }
  EXPECT_EQ(helper.getQueueDepth(), 0);

  // The helper could not read them, yet Java must find kind and content intact in the dead letter
  // queue.
  const std::vector<Received> received = javaReceives(others.size(), DEAD_LETTERS);
  for (std::size_t i = 0; i < others.size(); ++i) {
    EXPECT_EQ(received.at(i).fields.at(0), others[i].kind);
    EXPECT_EQ(readFile(received.at(i).bodyFile), others[i].bytes);
  }
}

TEST_F(JavaClient, FindsItsMessagesWholeInTheDeadLetterQueue) {
  const std::string fields = "correlation=c\\udc00\ttype=\\ud800\treplyTo=topic://news\tShort:n=3\tDouble:rate=1.5";
  javaSends(line({"map", "table"}, fields) + line({"text", "words"}, fields), "?jms.useCompression=true");
  // With a limit of 1 the first delivery already abandons a message, so both go to the dead letter
  // queue at once. The map yields no text after the prefix, while the text message still shows its
  // words.
  helper.setAutoAbandon(1);
  EXPECT_EQ(helper.get(), "dead:");
  EXPECT_EQ(helper.get(), "dead:words");
  ASSERT_TRUE(helper.commit());

  const std::vector<Received> received = javaReceives(2, DEAD_LETTERS);
  EXPECT_EQ(readFile(received.at(0).bodyFile), "table");
  EXPECT_THAT(received.at(0).fields, Contains("map"));
  EXPECT_EQ(readFile(received.at(1).bodyFile), "words");
  // A superset is enough, because each received line also holds the kind and the message id, which
  // are not among the fields sent.
  for (const Received& message : received) EXPECT_THAT(message.fields, testing::IsSupersetOf(split(fields, "\t")));
}

}  // namespace
}  // namespace Qirvo::Testing
