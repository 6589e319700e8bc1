#include "Answers.h"
#include "Sandbox.h"

namespace Qirvo::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using Tables = std::map<std::string, std::string>;

Tables sent(const std::string& type) { return {{"BATCHJOBS", "urn:swift:xs:CoreBlk" + type}}; }
Tables received(const std::string& type) { return {{"BATCHJOBSINC", "urn:swift:xs:CoreBlk" + type}}; }

const std::string TWO_SETTLED = settledItem("IT-1", "1250.75") + settledItem("IT-2");
const std::string TWO_REJECTED = rejectedItem("IT-1", "E01") + rejectedItem("IT-2", "E02");

class BulkPayload : public testing::Test {
 protected:
  ~BulkPayload() override { RoutingMessageEvaluator::setMarkApproved(false); }

  Router m_Router;
};
using BulkAcceptPayload = BulkPayload;
using BulkRejectPayload = BulkPayload;

TEST_F(BulkPayload, NamesWhatADocumentLacks) {
  const struct {
    std::string xml, removed, error;
  } cases[] = {{bulkAcceptance("SETTLED"), "AddtlRefs", "[AddtlRefs] element in [BlkAcc] document"},
               {bulkAcceptance("SETTLED"), "BATCH-1", "[TEXT] element child of [BlkAcc/AddtlRefs/Ref] element"},
               {bulkAcceptance("SETTLED"), "Stts", "[Stts] element child of [BlkAcc/GrpHdr] element"},
               {bulkRejection(TWO_REJECTED), "GrpHdr", "[GrpHdr] element in [BlkRjct] document"},
               {bulkRejection(TWO_REJECTED), "ANSWER-1", "[TEXT] element child of [BlkRjct/GrpHdr/GrpId] element"}};
  for (const auto& c : cases) {
    const std::string renamed = StringUtil::Replace(c.xml, c.removed + ">", "Other>");
    EXPECT_FALSE(Message{StringUtil::Replace(renamed, c.removed, "")}.isUnderstood());
    EXPECT_THAT(traceText(), HasSubstr("Namespace evaluation failed : [Missing required " + c.error + "]"));
  }
}

TEST_F(BulkPayload, KeepsTheDirectionInWhichItFirstFoundTheBatch) {
  m_Router.batchTypes = sent("Chq");
  m_Router.batchTypes.merge(received("LrgRmtDDbt"));

  const Message outgoing{bulkAcceptance("SETTLED")};
  EXPECT_EQ(traitsOf(outgoing), "reply ack batch instruments");
  EXPECT_EQ(outgoing->getField("OBatchType"), "urn:swift:xs:CoreBlkChq");
  EXPECT_TRUE(outgoing->isAck("urn:swift:xs:CoreBlkChq"));
  EXPECT_FALSE(outgoing->isAck("urn:swift:xs:BlkAcc"));

  const Message incoming{bulkRejection(TWO_REJECTED)};
  EXPECT_TRUE(incoming->isOriginalIncomingMessage());
  EXPECT_EQ(traitsOf(incoming), "reply nack batch debits incoming");
  EXPECT_TRUE(incoming->isNack("urn:swift:xs:CoreBlkLrgRmtDDbt"));
  EXPECT_FALSE(incoming->isNack("urn:swift:xs:CoreBlkChq"));

  EXPECT_THAT(Router::lookups, ElementsAre("BATCH-1/BATCHJOBS/", "BATCH-1/BATCHJOBSINC/AAAADEFF"));
}

TEST_F(BulkPayload, AsksOnlyOnceForABatchThatTheRouterDoesNotKnow) {
  EXPECT_EQ(traitsOf(Message{bulkRejection(TWO_REJECTED)}), "reply");
  EXPECT_THAT(Router::lookups, ElementsAre("BATCH-1/BATCHJOBS/", "BATCH-1/BATCHJOBSINC/AAAADEFF"));
}

TEST_F(BulkPayload, AnswersForItemsAskedInAnyOrder) {
  m_Router.batchTypes = sent("Chq");
  const Message accepted{bulkAcceptance("SETTLED", TWO_SETTLED + settledItem("IT-3"))};
  const Message rejected{bulkRejection(TWO_REJECTED + rejectedItem("IT-3", "E03"))};
  const std::string unset = " CORRESPCODE IS NULL";
  const std::string inBatch = " where BATCHID=BATCH-1" + unset + " ISSUER=AAAADEFF";
  const struct {
    std::string id, acceptance, rejection;
  } cases[] = {{"IT-2", "CORRESPCODE=QVO02 where" + unset, "CORRESPCODE=E02" + inBatch},
               {"IT-3", "CORRESPCODE=QVO02 where" + unset, "CORRESPCODE=E03" + inBatch},
               {"IT-1", "CORRESPCODE=QVO02 where" + unset, "CORRESPCODE=E01" + inBatch},
               {"IT-1", "CORRESPCODE=QVO02 where" + unset, "CORRESPCODE=E01" + inBatch},
               {"IT-2", "CORRESPCODE=QVO02 where" + unset, "CORRESPCODE=E02" + inBatch},
               {"IT-3", "CORRESPCODE=QVO02 where" + unset, "CORRESPCODE=E03" + inBatch},
               {"IT-9", "CORRESPCODE=QVO99 where BATCHID=BATCH-1" + unset, "APPCODE=QVO12" + inBatch}};
  for (const auto& c : cases) {
    EXPECT_EQ(answerOf(accepted, "TRN", c.id), "TRN=" + c.id + " " + c.acceptance);
    EXPECT_EQ(answerOf(rejected, "TRN", c.id), "TRN=" + c.id + " " + c.rejection);
  }
}

TEST_F(BulkAcceptPayload, AnswersByStatusAndBatchTypeWithOrWithoutPrefixes) {
  const std::string whole = "ack [BATCH-1] 0..1";
  const std::string items = "ack [BATCH-1] IT-1 IT-2";
  const std::string issuer = " ISSUER=AAAADEFF";
  const struct {
    std::string status;
    Tables batch;
    bool markApproved;
    std::string traits, feedback, response, field, condition;
  } cases[] = {
      {"SETTLED", sent("CdtTrf"), false, "reply ack batch", "QVO02", whole, "CORRESPCODE", ""},
      {"SETTLED", sent("LrgRmtDDbt"), false, "reply ack batch debits", "QVO02", whole, "CORRESPCODE", issuer},
      {"SETTLED", sent("Chq"), false, "reply ack batch instruments", "QVO02", items, "CORRESPCODE", issuer},
      {"SETTLED", received("BillXch"), false, "reply ack batch instruments", "QVO02", whole, "CORRESPCODE", issuer},
      {"APPROVED", sent("LrgRmtDDbt"), false, "reply debits", "QVO02", whole, "INTERFACECODE", issuer},
      {"APPROVED", sent("LrgRmtDDbt"), true, "reply batch debits", "QVM00", whole, "INTERFACECODE", issuer},
      {"APPROVED", sent("PrmsNt"), false, "reply ack batch instruments", "QVM00", items, "INTERFACECODE", issuer},
      {"APPROVED", sent("DDbtRfl"), false, "reply ack batch related", "QVO02", whole, "INTERFACECODE", ""},
      {"APPROVED", sent("ChqRfl"), false, "reply ack batch related", "QVM00", whole, "INTERFACECODE", ""},
      {"APPROVED", received("PrmsNtRfl"), false, "reply ack batch", "QVM00", whole, "INTERFACECODE", ""},
      {"PENDING", sent("CdtTrf"), false, "reply", "PENDING", whole, "INTERFACECODE", ""},
      {"PENDING", sent("CdtTrf"), true, "reply", "PENDING", whole, "CORRESPCODE", ""},
      {"PENDING", sent("BillXchRfl"), true, "reply", "PENDING", whole, "INTERFACECODE", ""}};
  for (const auto& c : cases) {
    m_Router.batchTypes = c.batch;
    RoutingMessageEvaluator::setMarkApproved(c.markApproved);
    const std::string xml = bulkAcceptance(c.status, TWO_SETTLED);
    for (const std::string& text : {xml, prefixed(xml)}) {
      SCOPED_TRACE(testing::PrintToString(c.batch) + text);
      const Message message{text};
      EXPECT_EQ(message->getMessageType(), "urn:swift:xs:BlkAcc");
      EXPECT_EQ(message->getIssuer(), "AAAADEFF");
      EXPECT_EQ(traitsOf(message), c.traits);
      EXPECT_EQ(feedbackOf(message), "T||" + c.feedback);
      EXPECT_EQ(responseOf(message), c.response);
      EXPECT_EQ(answerOf(message, "BATCHID", "B", {{"CORRESPCODE", "X"}}),
                "BATCHID=B " + c.field + "=X where CORRESPCODE IS NULL" + c.condition);
    }
  }
  EXPECT_THROW(answerOf(Message{bulkAcceptance("SETTLED")}, "BATCHID", "B"), std::invalid_argument);
}

TEST_F(BulkAcceptPayload, AnswersForEachItem) {
  m_Router.batchTypes = sent("Chq");
  const Message message{prefixed(bulkAcceptance("SETTLED", TWO_SETTLED + settledItem("IT-1", "9.99")))};
  EXPECT_EQ(answerOf(message, "TRN", "IT-2"), "TRN=IT-2 CORRESPCODE=QVO02 where CORRESPCODE IS NULL");
  EXPECT_EQ(answerOf(message, "TRN", "IT-3"), "TRN=IT-3 CORRESPCODE=QVO99 where BATCHID=BATCH-1 CORRESPCODE IS NULL");

  EXPECT_EQ(message->getAddParams("IT-3").getCount(), 0U);
  EXPECT_EQ(message->getAddParams("IT-2").getCount(), 0U);
  EXPECT_THAT(message->getAddParams("IT-1").getData(), ElementsAre(Pair("XSLTPARAMSTTLDAMT", "'1250.75'")));

  m_Router.batchTypes = sent("CdtTrf");
  EXPECT_EQ(Message(bulkAcceptance("SETTLED", TWO_SETTLED))->getAddParams("IT-1").getCount(), 0U);
}

TEST_F(BulkAcceptPayload, PassesAnyAmountAsAStringAndNeverAsAnExpression) {
  m_Router.batchTypes = sent("LrgRmtDDbt");
  for (const std::string amount : {"1'250.75", "'", R"(1" or "1)", R"(' or document("/etc/passwd") or ')"}) {
    const Message message{bulkAcceptance("SETTLED", settledItem("IT-1", amount))};
    const std::string parameter = message->getAddParams("IT-1")["XSLTPARAMSTTLDAMT"];
    EXPECT_EQ(message->getCustomXPath("//text()[. = " + parameter + "]", true), amount) << parameter;
  }
}

TEST_F(BulkAcceptPayload, FailsAlikeOnEveryCallWhenAnItemIsBroken) {
  m_Router.batchTypes = sent("Chq");
  const Message message{bulkAcceptance("SETTLED", TWO_SETTLED + settledItem("", "1.00") + settledItem("IT-4", "2.00"))};
  for (int call = 0; call < 2; ++call) {
    EXPECT_THROW_TEXT(answerOf(message, "TRN", "IT-4"), std::runtime_error,
                      "Missing required [IteRef] element of [BlkAcc/SttlmDtls] element");
    EXPECT_THROW_TEXT(message->getAddParams("IT-4"), std::runtime_error,
                      "Missing required [IteRef] element in [BlkAcc/SttlmDtls] document");
    EXPECT_EQ(message->getAddParams("IT-1").getCount(), 1U);
  }
}

TEST_F(BulkRejectPayload, AnswersByBatchTypeWithOrWithoutPrefixes) {
  m_Router.originalReferences = {{"BATCH-1/IT-1", "ORIG-1"}, {"BATCH-1/IT-2", "ORIG-2"}};
  const std::string items = "fault [BATCH-1] __NOSEQFAULT IT-1:E01 IT-2:E02";
  const std::string originals = "fault [BATCH-1] __NOSEQFAULT ORIG-1:E01 ORIG-2:E02";
  const struct {
    Tables batch;
    std::string traits, response;
  } cases[] = {{sent("CdtTrf"), "reply nack batch", items},
               {sent("Chq"), "reply nack batch instruments final", items},
               {sent("ChqRfl"), "reply nack batch final", originals},
               {sent("DDbtRfl"), "reply nack batch final", originals},
               {received("LrgRmtDDbt"), "reply nack batch debits incoming", items},
               {received("PrmsNt"), "reply nack batch instruments final", items},
               {received("CdtTrf"), "reply", items}};
  const std::string xml = bulkRejection(TWO_REJECTED + rejectedItem("IT-1", "LATER"));
  for (const auto& c : cases) {
    m_Router.batchTypes = c.batch;
    for (const std::string& text : {xml, prefixed(xml)}) {
      SCOPED_TRACE(testing::PrintToString(c.batch) + text);
      const Message message{text};
      EXPECT_EQ(message->getMessageType(), "urn:swift:xs:BlkRjct");
      EXPECT_EQ(traitsOf(message), c.traits);
      EXPECT_EQ(feedbackOf(message), "T||");
      EXPECT_EQ(responseOf(message), c.response);
    }
  }
}

TEST_F(BulkRejectPayload, RejectsItemsOrTheWholeBatchAndReactivatesTheRest) {
  const std::string wholeBatch = rejectedItem("IT-1", "E01") + rejectedItem("", "E99") + "<BlkPmtErrHdlg/>";
  const std::string inBatch = " where BATCHID=BATCH-1 CORRESPCODE IS NULL";
  const struct {
    std::string type, items, token, id, answer;
  } cases[] = {{"CdtTrf", TWO_REJECTED, "TRN", "IT-2", "TRN=IT-2 CORRESPCODE=E02" + inBatch},
               {"Chq", TWO_REJECTED, "TRN", "IT-3", "TRN=IT-3 APPCODE=QVO12" + inBatch + " ISSUER=AAAADEFF"},
               {"CdtTrf", TWO_REJECTED, "BATCHID", "B", "BATCHID=B CORRESPCODE=__NOSEQFAULT where CORRESPCODE IS NULL"},
               {"CdtTrf", TWO_REJECTED, "MQID", "ID", "MQID=ID APPCODE=QVO12 where CORRESPCODE IS NULL"},
               {"CdtTrf", wholeBatch, "TRN", "IT-1", "TRN=IT-1 CORRESPCODE=E99" + inBatch},
               {"CdtTrf", wholeBatch, "TRN", "IT-3", "TRN=IT-3 CORRESPCODE=E99" + inBatch},
               {"CdtTrf", wholeBatch, "BATCHID", "B", "BATCHID=B CORRESPCODE=E99 where CORRESPCODE IS NULL"}};
  for (const auto& c : cases) {
    m_Router.batchTypes = sent(c.type);
    EXPECT_EQ(answerOf(Message{bulkRejection(c.items)}, c.token, c.id), c.answer);
  }
}

TEST_F(BulkRejectPayload, FailsAlikeOnEveryCallInsteadOfReactivatingWhatItCouldNotRead) {
  m_Router.batchTypes = sent("ChqRfl");
  m_Router.originalReferences = {{"BATCH-1/IT-1", "ORIG-1"}, {"BATCH-1/IT-2", ""}};
  const struct {
    std::string items, error;
  } cases[] = {{"", "Missing required [BlkPmtErrHdlg] element in [BlkRjct] document"},
               {rejectedItem("IT-1", "E01") + rejectedItem("IT-2", ""),
                "Missing required [ErrCd] element in [BlkRjct/BlkPmtErrHdlg] document"},
               {"<BlkPmtErrHdlg><IteRef/><ErrCd>E01</ErrCd></BlkPmtErrHdlg>",
                "Missing required [TEXT] element child of [BlkRjct/BlkPmtErrHdlg/IteRef] element"},
               {TWO_REJECTED, "Original reference empty for refused transaction"}};
  for (const auto& c : cases) {
    const Message message{bulkRejection(c.items)};
    EXPECT_THROW_TEXT(message->getSequenceResponse(), std::exception, c.error);
    EXPECT_THROW_TEXT(answerOf(message, "TRN", "IT-2"), std::exception, c.error);
  }
}

TEST_F(BulkRejectPayload, PassesTheRoutersOwnFailureBackToIt) {
  m_Router.batchTypes = sent("ChqRfl");
  try {
    Message(bulkRejection(TWO_REJECTED))->getSequenceResponse();
    ADD_FAILURE() << "Nothing was thrown";
  } catch (const RoutingExceptionAggregationFailure& failure) {
    EXPECT_STREQ(failure.what(), "No aggregation records found for [TRN = IT-1]");
    EXPECT_THAT(failure.getAdditionalInfo()->getData(),
                ElementsAre(Pair("TokenName", "TRN"), Pair("TokenValue", "IT-1")));
  }
  EXPECT_THAT(traceText(), HasSubstr("Unable to obtain original ref for refusal"));
}

}  // namespace
}  // namespace Qirvo::Testing
