/*
 * Tests how a pacs.002 status report is turned into acknowledgements, faults, feedback and record
 * updates. report() builds a document from a group status and a list of transactions; both take
 * part in the verdict, so the tests vary them together. The order of calls on one message can
 * matter, so several tests ask the same message more than once, and the last one tries every pair
 * of its calls.
 */
#include <functional>
#include <utility>

#include "Answers.h"

namespace Qirvo::Testing {
namespace {

const std::string TWO_SETTLED = transactionStatus("TX-1", "ACSC") + transactionStatus("TX-2", "ACSC");
const std::string TWO_REJECTED = transactionStatus("TX-1", "RJCT", "AC01") + transactionStatus("TX-2", "RJCT", "AM04");

Message report(const std::string& groupStatus, const std::string& transactions = {}) {
  return Message{statusReport(groupStatus, transactions), statusReportMappings()};
}

class SepaStatusPayload : public testing::Test {
  Router m_Router;
};

TEST_F(SepaStatusPayload, AnswersByGroupStatusAndTransactionsWithOrWithoutPrefixes) {
  // ACCP is answered without transactions. PART takes its verdict from them: two ACSC make an ack,
  // two RJCT a fault, and PDNG neither. The feedback names the first transaction for ACSC, but the
  // batch for ACCP and for a PART of rejected ones. An empty group status gives no verdict when
  // the traits are asked first, even though the transactions are rejected.
  const struct {
    std::string groupStatus, transactions, traits, feedback, response;
  } cases[] = {
      {"ACCP", "", "reply batch", "T|BATCH-1|QVM00", "ack [BATCH-1]"},
      {"ACSC", TWO_SETTLED, "reply ack", "W|TX-1|QVO02", "ack [BATCH-1] TX-1 TX-2"},
      {"RJCT", TWO_REJECTED, "reply nack", "W|TX-1|AC01", "fault [BATCH-1] __NOSEQFAULT TX-1:AC01 TX-2:AM04"},
      {"PART", TWO_SETTLED, "reply ack batch", "T|TX-1|QVO02", "ack [BATCH-1] TX-1 TX-2"},
      {"PART", TWO_REJECTED, "reply nack batch", "T|BATCH-1|AC01", "fault [BATCH-1] __NOSEQFAULT TX-1:AC01 TX-2:AM04"},
      {"PART", transactionStatus("TX-1", "PDNG"), "reply batch", "T||PART", "none"},
      {"", TWO_REJECTED, "reply", "W||", "none"}};
  for (const auto& c : cases) {
    const std::string xml = statusReport(c.groupStatus, c.transactions);
    // Both spellings must give identical answers, so nothing may depend on how an element is
    // prefixed.
    for (const std::string& text : {xml, prefixed(xml)}) {
      SCOPED_TRACE(text);
      const Message message{text, statusReportMappings()};
      EXPECT_EQ(message->getMessageType(), "FIToFIPmtStsRpt");
      EXPECT_EQ(message->getIssuer(), "AAAADEFF");
      EXPECT_EQ(textOf(message->getBusinessAggregationCode()), "TRN=STATUS-1");
      EXPECT_EQ(traitsOf(message), c.traits);
      EXPECT_EQ(feedbackOf(message), c.feedback);
      EXPECT_EQ(responseOf(message), c.response);
    }
  }
}

TEST_F(SepaStatusPayload, LetsTheTransactionsDecideWhenTheyAreReadFirst) {
  // Same content as the row with an empty group status above, but asked for the response first.
  // That reads the transactions, and the nack they yield then shows in the traits as well.
  const Message message = report("", TWO_REJECTED);
  EXPECT_EQ(responseOf(message), "fault [BATCH-1] __NOSEQFAULT TX-1:AC01 TX-2:AM04");
  EXPECT_EQ(traitsOf(message), "reply nack");
}

TEST_F(SepaStatusPayload, SaysWhatToRecordForTransactionsAndBatches) {
  const std::string inBatch = " where BATCHID=BATCH-1 CORRESPCODE IS NULL";
  // A listed transaction gets its own reason, TX-2 giving AM04. TX-3, which the report doesn't
  // list, gets INTERFACECODE QVM00 under PART and an empty CORRESPCODE under ACSC. A code the
  // caller already set is kept. Asked by MQID, a rejected report answers with its first
  // transaction, TX-1 and AC01, while CORRELID stays as it was.
  const struct {
    std::string groupStatus, transactions, token, id;
    RoutingAggregationCode::Values fields;
    std::string answer;
  } cases[] = {
      {"PART", TWO_REJECTED, "TRN", "TX-2", {}, "TRN=TX-2 CORRESPCODE=AM04" + inBatch},
      {"PART", TWO_REJECTED, "TRN", "TX-3", {}, "TRN=TX-3 INTERFACECODE=QVM00" + inBatch},
      {"PART", TWO_REJECTED, "TRN", "TX-2", {{"CORRESPCODE", "OWN"}}, "TRN=TX-2 CORRESPCODE=OWN" + inBatch},
      {"ACSC", TWO_SETTLED, "TRN", "TX-2", {}, "TRN=TX-2 CORRESPCODE=QVO02" + inBatch},
      {"ACSC", TWO_SETTLED, "TRN", "TX-3", {}, "TRN=TX-3 CORRESPCODE=" + inBatch},
      {"ACCP", "", "TRN", "TX-1", {}, "TRN=TX-1 CORRESPCODE=QVM00" + inBatch},
      {"ACSC", "", "BATCHID", "B", {}, "BATCHID=B CORRESPCODE=QVO02 where ISSUER=AAAADEFF"},
      {"ACCP", "", "BATCHID", "B", {}, "BATCHID=B INTERFACECODE=QVM00 where ISSUER=AAAADEFF"},
      {"RJCT", "", "BATCHID", "B", {{"INTERFACECODE", "OWN"}}, "BATCHID=B INTERFACECODE=OWN where ISSUER=AAAADEFF"},
      {"RJCT", TWO_REJECTED, "MQID", "ID", {}, "TRN=TX-1 CORRESPCODE=AC01"},
      {"RJCT", TWO_REJECTED, "CORRELID", "ID", {}, "CORRELID=ID"}};
  for (const auto& c : cases) {
    EXPECT_EQ(answerOf(report(c.groupStatus, c.transactions), c.token, c.id, c.fields), c.answer);
  }

  // Asking for an unlisted transaction must leave nothing behind that spoils the lookup of a
  // listed one.
  const Message reused = report("PART", TWO_REJECTED);
  answerOf(reused, "TRN", "TX-3");
  EXPECT_EQ(answerOf(reused, "TRN", "TX-1"), "TRN=TX-1 CORRESPCODE=AC01" + inBatch);
}

TEST_F(SepaStatusPayload, TakesTheReasonFromItsOwnPlace) {
  // BANK is a Cd too, but inside Orgtr, and OWN is in Prtry. The reason is a Cd directly under
  // Rsn, found here only in the second StsRsnInf.
  const Message message = report("PART",
                                 "<TxInfAndSts><OrgnlTxId>TX-1</OrgnlTxId><TxSts>RJCT</TxSts>"
                                 "<StsRsnInf><Orgtr><Id><OrgId><Othr><SchmeNm><Cd>BANK</Cd></SchmeNm></Othr></OrgId>"
                                 "</Id></Orgtr><Rsn><Prtry>OWN</Prtry></Rsn></StsRsnInf>"
                                 "<StsRsnInf><Rsn><Cd>AC04</Cd></Rsn></StsRsnInf></TxInfAndSts>");
  EXPECT_EQ(responseOf(message), "fault [BATCH-1] __NOSEQFAULT TX-1:AC04");
}

TEST_F(SepaStatusPayload, ReadsItsOwnGroupStatusAndReasonPastComments) {
  // A GrpSts of another namespace isn't the report's status. Taken as such, its ACSC would
  // contradict the two rejections. The comments inside GrpSts and Cd must not hide the text after
  // them.
  const std::string foreignStatus = R"(<GrpSts xmlns="urn:other">ACSC</GrpSts>)";
  const Message message =
      report("<!-- whole batch -->RJCT", transactionStatus("TX-1", "RJCT", "<!-- closed -->AC04") +
                                             transactionStatus("TX-2", "RJCT", "AM04") + foreignStatus);
  EXPECT_EQ(traitsOf(message), "reply nack");
  EXPECT_EQ(message->getOverrideFeedback(), "AC04");
}

TEST_F(SepaStatusPayload, FailsAlikeOnEveryCallWhenAReportIsBroken) {
  // PART can't do without transactions. In the other rows valid ones come first, so the broken one
  // is met after part of the list has been read.
  const struct {
    std::string transactions, error;
  } cases[] = {{"", "Missing required [TxInfAndSts] element in [FIToFIPmtStsRpt] document"},
               {TWO_REJECTED + transactionStatus("TX-3", ""),
                "Missing required [TxSts] element in [FIToFIPmtStsRpt/TxInfAndSts] "},
               {TWO_SETTLED + "<TxInfAndSts><OrgnlTxId/><TxSts>ACSC</TxSts></TxInfAndSts>",
                "Missing required [OrgnlTxId] element in [FIToFIPmtStsRpt/TxInfAndSts] "},
               {TWO_REJECTED + transactionStatus("TX-3", "RJCT"),
                "Missing required [Cd] element in [FIToFIPmtStsRpt/TxInfAndSts/StsRsnInf/Rsn] "},
               {TWO_SETTLED + transactionStatus("TX-3", "RJCT", "AC01"),
                "Replied batch [BATCH-1 ] with ACSC transactions, contains RJCT transactions"}};
  for (const auto& c : cases) {
    const Message message = report("PART", c.transactions);
    EXPECT_THROW_TEXT(message->getSequenceResponse(), std::exception, c.error);
    // Asked again on the same message, because a list left half read by the first failure must not
    // pass for a complete one.
    EXPECT_THROW_TEXT(message->getSequenceResponse(), std::exception, c.error);
    EXPECT_THROW_TEXT(message->isAck(), std::exception, c.error);
    EXPECT_THROW_TEXT(message->isNack(), std::exception, c.error);
    EXPECT_THROW_TEXT(answerOf(message, "TRN", "TX-3"), std::exception, c.error);
  }
}

TEST_F(SepaStatusPayload, AnswersNothingThatDependsOnAStatusWhenItContradictsItself) {
  const std::string settled = transactionStatus("TX-1", "ACSC");
  const std::string rejected = transactionStatus("TX-2", "RJCT", "AC01");
  const std::string replied = "Replied batch [BATCH-1 ] with ";
  // The error names the status that was established and the one that clashes with it. RJCT with
  // two ACSC blames the group status, but RJCT with one RJCT and then one ACSC blames the
  // transactions, since those already disagree among themselves. PDNG takes part in this check
  // too, although it is neither ack nor nack.
  const struct {
    std::string groupStatus, transactions, error;
  } contradictions[] = {
      {"RJCT", TWO_SETTLED, replied + "group status RJCT, contains ACSC transactions"},
      {"ACSC", TWO_REJECTED, replied + "group status ACSC, contains RJCT transactions"},
      {"ACSC", TWO_SETTLED + rejected, replied + "ACSC transactions, contains RJCT transactions"},
      {"PART", settled + rejected, replied + "ACSC transactions, contains RJCT transactions"},
      {"RJCT", rejected + settled, replied + "RJCT transactions, contains ACSC transactions"},
      {"ACCP", rejected + settled, replied + "RJCT transactions, contains ACSC transactions"},
      {"", transactionStatus("TX-3", "PDNG") + rejected, replied + "PDNG transactions, contains RJCT transactions"}};

  const std::string ownNamespace = "urn:iso:std:iso:20022:tech:xsd:pacs.002.001.03";
  // A preset field stands for a caller that already has its code; the contradiction must surface
  // even then.
  const auto answer = [](RoutingMessageEvaluator& report, const std::string& token, const std::string& field = {}) {
    RoutingAggregationCode request{token, "TX-1"};
    if (!field.empty()) request.addAggregationField(field, "OWN");
    report.getAggregationCode(request);
  };
  const std::pair<const char*, std::function<void(RoutingMessageEvaluator&)>> calls[] = {
      {"isAck", [](RoutingMessageEvaluator& report) { report.isAck(); }},
      {"isNack", [](RoutingMessageEvaluator& report) { report.isNack(); }},
      {"isAck of its namespace", [&](RoutingMessageEvaluator& report) { report.isAck(ownNamespace); }},
      {"isNack of its namespace", [&](RoutingMessageEvaluator& report) { report.isNack(ownNamespace); }},
      {"sequence response", [](RoutingMessageEvaluator& report) { report.getSequenceResponse(); }},
      {"feedback", [](RoutingMessageEvaluator& report) { report.getOverrideFeedback(); }},
      {"feedback id", [](RoutingMessageEvaluator& report) { report.getOverrideFeedbackId(); }},
      {"feedback provider", [](RoutingMessageEvaluator& report) { report.getOverrideFeedbackProvider(); }},
      {"TRN", [&](RoutingMessageEvaluator& report) { answer(report, "TRN"); }},
      {"TRN with its code", [&](RoutingMessageEvaluator& report) { answer(report, "TRN", "CORRESPCODE"); }},
      {"BATCHID", [&](RoutingMessageEvaluator& report) { answer(report, "BATCHID"); }},
      {"BATCHID with its code", [&](RoutingMessageEvaluator& report) { answer(report, "BATCHID", "INTERFACECODE"); }},
      {"MQID", [&](RoutingMessageEvaluator& report) { answer(report, "MQID"); }},
      {"CORRELID", [&](RoutingMessageEvaluator& report) { answer(report, "CORRELID"); }}};

  // Seven reports times fourteen first calls make 98 messages, each then asked all fourteen calls
  // again. A first call that stored a partial verdict before throwing would show up as a later
  // call that answers.
  for (const auto& c : contradictions) {
    for (const auto& [first, ask] : calls) {
      SCOPED_TRACE(c.groupStatus + " " + c.transactions + ", first " + first);
      const Message message = report(c.groupStatus, c.transactions);
      EXPECT_THROW_TEXT(ask(*message), std::logic_error, c.error);
      for (const auto& [name, then] : calls) {
        SCOPED_TRACE(name);
        EXPECT_THROW_TEXT(then(*message), std::logic_error, c.error);
      }
      // Being a reply doesn't depend on the statuses, so this has to work even after all those
      // failures.
      EXPECT_TRUE(message->isReply());
    }
  }
}

}  // namespace
}  // namespace Qirvo::Testing
