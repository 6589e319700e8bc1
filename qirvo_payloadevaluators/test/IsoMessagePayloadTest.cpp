/*
 * Feeds ISO 20022 documents to the evaluator and checks that a payment counts as new business
 * wanting no reply, and that the message type is the local name of the first element inside
 * Document.
 */
#include "Answers.h"
#include "Samples.h"

namespace Qirvo::Testing {
namespace {

TEST(IsoMessagePayload, IsNewBusinessAndNeverAReply) {
  const Router router;
  const Message payment{paymentMessage(), paymentMappings()};

  EXPECT_TRUE(payment->CheckPayloadType(RoutingMessageEvaluator::ISOMESSAGE));
  EXPECT_TRUE(payment->isBusinessFormat());
  EXPECT_EQ(payment->getNamespace(), "urn:iso:std:iso:20022:tech:xsd:pacs.008.001.02");
  EXPECT_THAT(payment->getPayloadText(), testing::HasSubstr("<Nm>Aciers du Rhône SA</Nm>"));
  EXPECT_EQ(traitsOf(payment), "");
  EXPECT_EQ(feedbackOf(payment), "W||");
  EXPECT_EQ(responseOf(payment), "none");
  EXPECT_EQ(answerOf(payment, "MQID", "ID"), "=");
  EXPECT_EQ(textOf(payment->getBusinessAggregationCode()), "TRN=TX-20260102-000017");
  // Without mappings the reference can't be looked up, so TRN comes back empty instead of raising
  // an error.
  EXPECT_EQ(textOf(Message { paymentMessage() } -> getBusinessAggregationCode()), "TRN=");
}

TEST(IsoMessagePayload, IsNamedAfterItsFirstElement) {
  const Router router;
  // A second element is ignored, a leading comment and a namespace prefix are skipped, and a
  // Document holding only text yields an empty type.
  const struct {
    std::string schema, content, type;
  } cases[] = {{"pacs.004.001.02", "<PmtRtr/><Other/>", "PmtRtr"},
               {"pacs.002.001.02", R"( <!-- note --> <p:FIToFIPmtStsRpt xmlns:p="urn:p"/>)", "FIToFIPmtStsRpt"},
               {"camt.056.001.01", "only text", ""}};
  for (const auto& c : cases) {
    const Message message{R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:)" + c.schema + R"(">)" + c.content +
                          "</Document>"};
    EXPECT_EQ(message->getEvaluatorType(), RoutingMessageEvaluator::ISOMESSAGE) << c.schema;
    EXPECT_EQ(message->getMessageType(), c.type);
  }
}

}  // namespace
}  // namespace Qirvo::Testing
