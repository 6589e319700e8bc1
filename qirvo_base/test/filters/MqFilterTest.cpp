/*
 * Exercises a filter that puts messages on a queue when called with CLIENT and gets them when
 * called with SERVER. The free helpers wrap ProcessMessage: they add the headers for a single
 * message or for an item of a group and hand back what the filter wrote into them. What was put or
 * got stays in a transaction until Commit, Abort or Rollback ends it, so the broker tests work in
 * rounds of put, settle and get. They then look at the queues through other connections with peer,
 * depth and drain. Several tests pass a message's delivery limit or stop a broker in
 * mid-transaction.
 */
#include "MQ/MqFilter.h"

#include "AppException.h"
#include "Base64.h"
#include "BrokerTest.h"
#include "JmsPeer.h"
#include "Loopback.h"

namespace Qirvo::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Both texts are compared in full by expectFatalWarning, so a change of wording in the filter has
// to be made here too.
constexpr char NO_MESSAGE[] = "No message matching the specified ids was found.";
constexpr char UNDELIVERABLE[] =
    "Undeliverable message sent to dead letter queue because the backout count was exceeded";

/// These return the headers as the filter left them.
NameValueCollection put(AbstractFilter& filter, const std::string& message, NameValueCollection headers = {}) {
  // The headers are a copy of the caller's, so what the filter writes, such as MQMSGID, reaches a
  // test only through the return value.
  filter.ProcessMessage(bufferWith(message), bufferWith(), headers, CLIENT);
  return headers;
}

NameValueCollection putItem(AbstractFilter& filter, const std::string& group, int sequence, bool last,
                            NameValueCollection headers = {}) {
  headers.Add("batch", "true");
  headers.Add("MQGROUPID", group);
  headers.Add("MQSEQUENCE", std::to_string(sequence));
  // On a put the presence of this header marks the last item, even with the value 0. On a get the
  // value tells: an earlier item reads 0 and the last one 1.
  if (last) headers.Add("MQLASTMSG", "0");
  // Item 2 of group a has the body <a>2</a>, which shows both group and position and is XML, so
  // getItem can load it into a document.
  return put(filter, "<" + group + ">" + std::to_string(sequence) + "</" + group + ">", headers);
}

void putGroup(AbstractFilter& filter, const std::string& group, int count) {
  // Sequence numbers start at 1, and the item whose number equals count closes the group. With a
  // count of 1 the only item is both first and last.
  for (int sequence = 1; sequence <= count; ++sequence) putItem(filter, group, sequence, sequence == count);
}

struct Received {
  std::string body;
  NameValueCollection headers;
};

Received get(AbstractFilter& filter, NameValueCollection headers = {}) {
  headers.Add("MQMSGSIZE", "4096");
  const auto output = bufferWith();
  filter.ProcessMessage(bufferWith(), output, headers, SERVER);
  return {output.get()->str(), headers};
}

Received getItem(AbstractFilter& filter, const std::string& group) {
  NameValueCollection headers{{"batch", "true"}, {"MQGROUPID", group}};
  // The old root must be gone after a successful get, so a result that still shows it means that
  // the document was not filled.
  const DocumentPtr document = parsed("<old/>");
  filter.ProcessMessage(document.get(), headers, SERVER);
  return {rootOf(document), headers};
}

template <class Get>
void expectFatalWarning(Get attempt, const std::string& message) {
  // Only AppException is caught. An exception of another type leaves the helper and fails the test
  // by itself.
  try {
    attempt();
    ADD_FAILURE() << "nothing was thrown";
  } catch (const AppException& error) {
    EXPECT_EQ(error.getMessage(), message);
    EXPECT_EQ(error.getEventType().getType(), EventType::Warning);
    EXPECT_EQ(error.getSeverity().ToString(), "Fatal");
  }
}

TEST(MqFilter, NamesWhatIsMissingBeforeItConnects) {
  // Batch mode comes from the filter's property here. The header's false does not switch it off,
  // as the later demand for a group id shows.
  auto filter = configured<MqFilter>({{"MQManagerType", "AMQ"}, {"batch", "true"}});
  NameValueCollection headers{{"batch", "false"}};
  EXPECT_THROW_TEXT(put(filter, "x", headers), std::invalid_argument, "Required parameter missing : MQQUEUE");
  // Each header added moves the failure on to the next missing parameter: queue, manager, group
  // id, then sequence. The names match regardless of case, since MQQueue satisfies the check for
  // MQQUEUE.
  headers.Add("MQQueue", "Q");
  EXPECT_THROW_TEXT(put(filter, "x", headers), std::invalid_argument, "Required parameter missing : MQMANAGER");
  headers.Add("MQQMgr", "QM");
  EXPECT_THROW_TEXT(put(filter, "x", headers), std::logic_error, "Expected parameter of MQ batch [MQGROUPID] missing");
  // A get in batch mode needs the group id as well.
  EXPECT_THROW_TEXT(filter.ProcessMessage(parsed("<a/>").get(), headers, SERVER), std::logic_error,
                    "Expected parameter of MQ batch [MQGROUPID] missing");
  headers.Add("MQGROUPID", "g");
  EXPECT_THROW_TEXT(put(filter, "x", headers), std::logic_error, "Expected parameter of MQ batch [MQSEQUENCE] missing");

  EXPECT_THROW(MqFilter{}.Init(), std::logic_error);
  EXPECT_THROW(MqFilter{}.Commit(), std::logic_error);
}

TEST(MqFilter, HasNothingToCommitWhenItNeverConnected) {
  // The port is reserved but nothing listens on it, so the failure comes from connecting and not
  // from a missing parameter.
  const std::string nobody = "tcp://127.0.0.1:" + std::to_string(reservePort());
  auto filter = configured<MqFilter>({{"MQManagerType", "AMQ"}, {"MQQMgr", "QM"}, {"MQQueue", "Q"}, {"MQURI", nobody}});
  EXPECT_NO_THROW(filter.Commit());
  EXPECT_ANY_THROW(put(filter, "x"));
  EXPECT_ANY_THROW(putItem(filter, "g", 1, true));
  // The two failed puts must leave nothing half open, or ending the transaction would fail as
  // well.
  EXPECT_NO_THROW(filter.Abort());
  EXPECT_NO_THROW(filter.Rollback());
}

class MqFilterOnBroker : public BrokerTest {
 protected:
  // Initialised after the base class, whose queueProperties it needs. GoogleTest builds a new
  // fixture for each test, so no transaction carries over from one test to the next.
  MqFilter m_Filter = configured<MqFilter>(queueProperties());
};

TEST_F(MqFilterOnBroker, PutsAndGetsSingleMessagesUnderItsTransaction) {
  put(m_Filter, "withdrawn");
  m_Filter.Rollback();
  put(m_Filter, "first");
  // The refused put must not end the transaction, as first is still delivered later, nor leave its
  // correlation id behind for second.
  EXPECT_THROW(put(m_Filter, "", {{"MQMSGCORELID", Base64::encode("of the empty one")}}), std::logic_error);
  EXPECT_EQ(put(m_Filter, "second")["MQMSGCORELID"], "");
  // No group id is given and the put still succeeds, so True with a capital letter does not turn
  // on batch mode.
  const auto sent = put(m_Filter, "third", {{"MQMSGCORELID", Base64::encode("c3")}, {"batch", "True"}});
  put(m_Filter, "elsewhere", {{"MQQueue", "OTHER"}, {"APPNAME", "teller"}});
  EXPECT_EQ(depth(), 0);
  // Abort commits: right after it another connection finds the message on OTHER. It is called on a
  // copy, which therefore shares the transaction of m_Filter.
  MqFilter{m_Filter}.Abort();

  const auto other = peer("OTHER");
  ASSERT_EQ(other->peek("OTHER", true), TransportHelper::MESSAGE_FOUND);
  EXPECT_EQ(other->getApplicationName(), "teller");

  // Selecting by id takes the third message ahead of the two before it. Only this get names a
  // backup queue, so BACKUP ends up with third alone.
  const Received third = get(m_Filter, {{"MQMSGID", sent["MQMSGID"]}, {"MQBackupQueue", "BACKUP"}});
  EXPECT_EQ(third.body, "third");
  EXPECT_EQ(third.headers["MQMSGID"], sent["MQMSGID"]);
  EXPECT_EQ(third.headers["MQMSGCORELID"], Base64::encode("c3"));
  EXPECT_EQ(third.headers["MQMESSAGETYPE"], "DATAGRAM");
  m_Filter.Commit();

  expectFatalWarning([&] { get(m_Filter, {{"MQMSGID", sent["MQMSGID"]}}); }, NO_MESSAGE);
  EXPECT_EQ(get(m_Filter).body, "first");
  // Settles first before the empty get below, which rolls back whatever is still pending.
  m_Filter.Commit();

  EXPECT_EQ(get(m_Filter).body, "second");
  expectFatalWarning([&] { get(m_Filter); }, NO_MESSAGE);
  EXPECT_THROW(m_Filter.Commit(), std::runtime_error) << "the empty get gave the message back";
  EXPECT_THAT(drain(), ElementsAre("second"));
  EXPECT_THAT(drain("BACKUP"), ElementsAre("third"));
}

TEST_F(MqFilterOnBroker, PutsTextOrBytesAndLeavesNothingOfARefusedPutToTheNext) {
  put(m_Filter, "text");
  m_Filter.addProperty("format", "EBCDIC");
  // The refusal comes after a correlation id was supplied. The next message must arrive without
  // one, which the loop below checks with getLastCorrelId.
  EXPECT_THROW_TEXT(put(m_Filter, "x", {{"MQMSGCORELID", Base64::encode("refused")}}), std::logic_error,
                    "Unknown message format");
  m_Filter.addProperty("format", "");
  // The explicit length keeps the zero byte, at which a plain literal would end. 0xFF cannot occur
  // in UTF-8, and these bytes arrive as TMT_NONE where the text arrives as TMT_STRING.
  const std::string bytes{"\xFF\0\x01", 3};
  put(m_Filter, bytes);
  m_Filter.Commit();

  const auto reader = peer();
  for (const auto& [expected, format] :
       {std::pair<std::string, std::string>{"text", TransportHelper::TMT_STRING}, {bytes, TransportHelper::TMT_NONE}}) {
    ManagedBuffer body;
    ASSERT_EQ(reader->getOne(&body), TransportHelper::MESSAGE_FOUND);
    EXPECT_EQ(body.view(), expected);
    EXPECT_EQ(reader->getLastMessageFormat(), format);
    EXPECT_EQ(reader->getLastCorrelId(), "");
  }
}

TEST_F(MqFilterOnBroker, TellsRequestsFromReplies) {
  const auto sender = peer();
  const auto body = bufferWith("x");
  TransportReplyOptions options;
  sender->putOneRequest(body.get()->buffer(), 1, "ANSWERS", "QM", options);
  // The feedback of 5,000,000,000 is above 4,294,967,295, so it survives only if it is kept in
  // more than 32 bits all the way to the header.
  sender->putOneReply(body.get()->buffer(), 1, 5'000'000'000, TransportHelper::MQMT_REPLY);
  ASSERT_TRUE(sender->commit());

  const NameValueCollection request = get(m_Filter).headers;
  EXPECT_EQ(request["MQMESSAGETYPE"], "REQUEST");
  EXPECT_EQ(request["MQREPLYQUEUE"], "ANSWERS");
  // The header carries the broker's address, not the name QM that the sender gave.
  EXPECT_EQ(request["MQREPLYQUEUEMANAGER"], m_Broker.uri());
  EXPECT_EQ(request["MQREPLYOPTIONS"], sender->getLastReplyOptions().ToString());
  const NameValueCollection reply = get(m_Filter).headers;
  EXPECT_EQ(reply["MQMESSAGETYPE"], "REPLY");
  EXPECT_EQ(reply["MQFEEDBACK"], "5000000000");
}

TEST_F(MqFilterOnBroker, GetsIntoDocumentsAndReusedBuffers) {
  NameValueCollection headers;
  const DocumentPtr document = parsed("<a>café</a>");
  m_Filter.ProcessMessage(document.get(), headers, CLIENT);
  for (const char* message : {"<b/>", "short", "rather longer"}) put(m_Filter, message);
  m_Filter.Commit();

  const DocumentPtr target = parsed("<old/>");
  // Each get assigns new headers. A get writes MQMSGID into them, and if that stayed, the next get
  // would ask for the same message again.
  m_Filter.ProcessMessage(target.get(), headers = {{"MQMSGSIZE", "4096"}}, SERVER);
  EXPECT_EQ(rootOf(target), "<a>café</a>");
  // The limit of 4 is exactly the length of <b/>, so a message that just fits must be accepted.
  m_Filter.ProcessMessage(bufferWith(), target.get(), headers = {{"MQMSGSIZE", "4"}}, SERVER);
  EXPECT_EQ(rootOf(target), "<b/>");

  const auto reused = bufferWith();
  // The size is refused before a message is taken: the next get still returns short.
  EXPECT_THROW(m_Filter.ProcessMessage(bufferWith(), reused, headers = {{"MQMSGSIZE", "-1"}}, SERVER),
               std::invalid_argument);
  for (const char* message : {"short", "rather longer"}) {
    // The same buffer serves both gets and must hold just the new message each time, 5 bytes and
    // then 13, with nothing appended to the earlier content.
    m_Filter.ProcessMessage(target.get(), reused, headers = {{"MQMSGSIZE", "100"}}, SERVER);
    EXPECT_EQ(reused.get()->view(), message);
  }
}

TEST_F(MqFilterOnBroker, DeadLettersAMessageOnItsThirdDelivery) {
  put(m_Filter, "poison");
  m_Filter.Commit();
  // Two deliveries are rolled back, and each raises the message's delivery count. The get after
  // the loop is the third and moves the message instead of returning it.
  for (int delivery = 1; delivery < 3; ++delivery) {
    EXPECT_EQ(get(m_Filter).body, "poison");
    m_Filter.Rollback();
  }
  expectFatalWarning([&] { get(m_Filter); }, UNDELIVERABLE);
  // The move to the dead letter queue is part of the transaction, and Abort is what commits it.
  m_Filter.Abort();
  EXPECT_EQ(depth(), 0);
  EXPECT_THAT(drain(DEAD_LETTERS), ElementsAre("poison"));
}

TEST_F(MqFilterOnBroker, DeadLettersMessagesOfOtherKindsWithoutHoldingUpThoseBehind) {
  const TemporaryFolder files;
  const std::string body = files.write("body", "table");
  // A map and an object message go in ahead of the text message, so the filter has to step over
  // two messages that it cannot return.
  outputOf(jmsPeer("send", m_Broker.uri(), QUEUE, "map\t" + body + "\nobject\t" + body + "\n"));
  put(m_Filter, "behind");
  m_Filter.Commit();

  EXPECT_EQ(get(m_Filter).body, "behind");
  m_Filter.Commit();
  expectFatalWarning([&] { get(m_Filter); }, NO_MESSAGE);
  m_Filter.Rollback();
  // After two gets that passed them over, the two messages are given up one per get, and each move
  // is committed before the next get.
  for (int kind = 0; kind < 2; ++kind) {
    expectFatalWarning([&] { get(m_Filter); }, UNDELIVERABLE);
    m_Filter.Abort();
  }
  EXPECT_EQ(depth(), 0);
  const std::string received =
      outputOf(jmsPeer("receive", m_Broker.uri(), DEAD_LETTERS, files / "1" + "\n" + files / "2" + "\n"));
  EXPECT_THAT(received, testing::MatchesRegex("map\t[^\n]*\nobject\t[^\n]*\n"));
}

TEST_F(MqFilterOnBroker, EndsAllGroupsWithTheTransaction) {
  putGroup(m_Filter, "x", 2);
  // Group y is left without its last item. The rollback must forget that it was begun, as well as
  // withdraw the finished group x.
  putItem(m_Filter, "y", 1, false);
  m_Filter.Rollback();

  const auto sent = putItem(m_Filter, "a", 1, false);
  // Group b is put while a is still open, so the filter has to keep the state of several groups at
  // once.
  putGroup(m_Filter, "b", 1);
  putItem(m_Filter, "a", 2, true);
  EXPECT_EQ(depth(), 0);
  m_Filter.Commit();
  EXPECT_EQ(depth(), 3);

  // The first pass rolls back and the second commits. Both expect the same results, so the
  // rollback must restore all three messages and let group a start again at item 1.
  for (const bool commit : {false, true}) {
    EXPECT_EQ(getItem(m_Filter, "b").body, "<b>1</b>");
    const Received first = getItem(m_Filter, "a");
    EXPECT_EQ(first.body, "<a>1</a>");
    EXPECT_EQ(first.headers["MQLASTMSG"], "0");
    EXPECT_NE(first.headers["MQMSGID"], "");
    EXPECT_EQ(first.headers["MQMSGID"], sent["MQMSGID"]);
    EXPECT_EQ(getItem(m_Filter, "a").headers["MQLASTMSG"], "1");
    commit ? m_Filter.Commit() : m_Filter.Rollback();
    EXPECT_EQ(depth(), commit ? 0 : 3);
  }
}

TEST_F(MqFilterOnBroker, RollsBackAlsoWhenTheRestOfAGroupIsMissing) {
  putItem(m_Filter, "a", 1, false);
  m_Filter.Commit();
  getItem(m_Filter, "a");
  // Rolling back a partly read group looks for the rest of it, which was never sent. The call
  // fails, but the item that was read still goes back to the queue.
  EXPECT_THROW_TEXT(m_Filter.Rollback(), std::runtime_error, HasSubstr("no matching messages"));
  m_Filter.Commit();
  EXPECT_THAT(drain(), ElementsAre("<a>1</a>"));
}

TEST_F(MqFilterOnBroker, DeadLettersAllOfAPoisonedGroupAndNothingOfTheNext) {
  putGroup(m_Filter, "bad", 3);
  putGroup(m_Filter, "good", 2);
  m_Filter.Commit();

  // The peer reads only the first item, so the others have never been delivered.
  const auto clumsy = peer();
  for (int delivery = 1; delivery < 3; ++delivery) {
    ManagedBuffer body;
    bool poisoned = false;
    ASSERT_EQ(clumsy->getGroupMessage(&body, "bad", poisoned), TransportHelper::MESSAGE_FOUND);
    clumsy->rollback();
  }
  // This is the third delivery of item 1 but the first of items 2 and 3. The whole group is moved,
  // since a group without its beginning would be of no use.
  expectFatalWarning([&] { getItem(m_Filter, "bad"); }, UNDELIVERABLE);
  EXPECT_EQ(getItem(m_Filter, "good").body, "<good>1</good>");
  EXPECT_EQ(getItem(m_Filter, "good").body, "<good>2</good>");
  // One commit covers both the three moved messages and the two that were got, which leaves the
  // queue empty.
  m_Filter.Abort();
  EXPECT_EQ(depth(), 0);
  EXPECT_THAT(drain(DEAD_LETTERS), UnorderedElementsAre("<bad>1</bad>", "<bad>2</bad>", "<bad>3</bad>"));

  putGroup(m_Filter, "worse", 2);
  m_Filter.Commit();
  // Now the filter itself causes the earlier deliveries, so its own rollbacks of a partly read
  // group must count too.
  for (int delivery = 1; delivery < 3; ++delivery) {
    EXPECT_EQ(getItem(m_Filter, "worse").body, "<worse>1</worse>");
    m_Filter.Rollback();
  }
  expectFatalWarning([&] { getItem(m_Filter, "worse"); }, UNDELIVERABLE);
  m_Filter.Abort();
  EXPECT_EQ(depth(DEAD_LETTERS), 2);
}

TEST_F(MqFilterOnBroker, ReportsACommitThatFailedAndRecovers) {
  auto aborting = configured<MqFilter>(queueProperties());
  auto grouping = configured<MqFilter>(queueProperties());
  put(m_Filter, "lost");
  put(aborting, "lost");
  putGroup(grouping, "lost", 2);
  // The restart discards the open transactions of all three filters. Each must report this once
  // and then connect anew for its next message.
  m_Broker.restart();
  EXPECT_THROW(m_Filter.Commit(), std::runtime_error);
  EXPECT_THROW(aborting.Abort(), std::runtime_error);
  EXPECT_THROW(grouping.Commit(), std::runtime_error);

  put(m_Filter, "single");
  m_Filter.Commit();
  putGroup(grouping, "a", 1);
  grouping.Commit();
  EXPECT_THAT(drain(), ElementsAre("single", "<a>1</a>"));
}

TEST_F(MqFilterOnBroker, AFailedCommitOfWhatWasPutLeavesWhatWasGotOnItsQueue) {
  PrivateBroker other;
  const NameValueCollection elsewhere{{"MQURI", other.uri()}, {"MQQueue", "FORWARDED"}};
  // Each road gets a message in one mode and forwards it in the other, so a single Commit has to
  // settle two brokers. Both start from the body <a>1</a>, which lets one expectation serve both.
  const struct {
    const char* road;
    std::function<void()> forward;
  } roads[] = {{"a single message forwarded as a group's item",
                [&] {
                  put(m_Filter, "<a>1</a>");
                  m_Filter.Commit();
                  EXPECT_EQ(get(m_Filter).body, "<a>1</a>");
                  putItem(m_Filter, "b", 1, true, elsewhere);
                }},
               {"a group's item forwarded as a single message", [&] {
                  putGroup(m_Filter, "a", 1);
                  m_Filter.Commit();
                  EXPECT_EQ(getItem(m_Filter, "a").body, "<a>1</a>");
                  put(m_Filter, "<b>1</b>", elsewhere);
                }}};
  for (const auto& [road, forward] : roads) {
    SCOPED_TRACE(road);
    forward();
    other.kill();
    // The put has to be committed before the get. In the other order the message would already be
    // off its queue when the commit on the dead broker fails, and would be lost.
    EXPECT_THROW(m_Filter.Commit(), std::runtime_error);
    m_Filter.Rollback();
    EXPECT_THAT(drain(), ElementsAre("<a>1</a>"));
    // The second road needs this broker to be up again to accept its put.
    other.restart();
  }
}

TEST_F(MqFilterOnBroker, AChainStopsOnlyItsCommitAtTheFirstFailure) {
  FilterChain chain = chainOf({{FilterType::MQ, queueProperties("FIRST")}, {FilterType::MQ, queueProperties()}});
  const auto spoilFirst = [&] {
    // A get that finds nothing drops the put before it.
    put(*chain[0], "lost");
    EXPECT_THROW(get(*chain[0]), AppException);
  };

  spoilFirst();
  put(*chain[1], "kept");
  // Commit gives up when the first filter fails, so chain[1] is not reached and kept stays
  // pending, invisible to depth.
  EXPECT_THROW(chain.Commit(), std::runtime_error);
  EXPECT_EQ(depth(), 0);
  spoilFirst();
  // Abort reports the failure of the first filter too, but goes on to chain[1], where it commits
  // kept.
  EXPECT_THROW(chain.Abort(), std::runtime_error);
  EXPECT_THAT(drain(), ElementsAre("kept"));

  putItem(*chain[0], "unfinished", 1, false);
  chain.Commit();
  getItem(*chain[0], "unfinished");
  put(*chain[1], "withdrawn");
  // The first filter fails because the rest of its group is missing, yet chain[1] is rolled back
  // as well. The Commit that follows therefore has no withdrawn message to deliver.
  EXPECT_THROW(chain.Rollback(), std::runtime_error);
  chain.Commit();
  EXPECT_THAT(drain(), IsEmpty());
}

}  // namespace
}  // namespace Qirvo::Testing
