/*
 * Exercises the aggregation code, which pairs a correlation token and id with named fields and
 * conditions, and the feedback built on it. Feedback is composed from an id, a code and a
 * provider, then serialized to a short text whose letter is derived again from the token and the
 * field name. The last test covers the process-wide choice of correlation method for each channel.
 */
#include "Expectations.h"
#include "Routing/RoutingMessageEvaluator.h"
#include "Sandbox.h"

namespace {

using Evaluator = RoutingMessageEvaluator;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// The add methods leave an existing name alone, while setAggregationField overwrites it. Fields
// are ordered by name and not by insertion: APPCODE was added last but has index 0, which puts
// MQFEED at index 1.
TEST(RoutingAggregationCode, KeepsTheFirstValueUnlessItIsSet) {
  RoutingAggregationCode code{"TRN", "TX-1"};
  code.addAggregationField("MQFEED", "first");
  code.addAggregationField("MQFEED", "second");
  code.addAggregationField("APPCODE", "first");
  code.setAggregationField("APPCODE", "second");
  code.addAggregationCondition("BATCHID", "first");
  code.addAggregationCondition("BATCHID", "second");
  EXPECT_THAT(code.getFields(), ElementsAre(Pair("APPCODE", "second"), Pair("MQFEED", "first")));
  EXPECT_EQ(code.getAggregationFieldName(1) + "=" + code.getAggregationField(1), "MQFEED=first");

  // Clear drops the fields only; token, id and conditions survive it.
  code.Clear();
  EXPECT_EQ(code.Size(), 0U);
  EXPECT_EQ(code.getCorrelToken() + "=" + code.getCorrelId(), "TRN=TX-1");
  EXPECT_THAT(code.getConditions(), ElementsAre(Pair("BATCHID", "first")));
}

TEST(RoutingAggregationCode, NamesTheFieldItLacks) {
  const auto code = Evaluator::composeFeedback("ID", "QVO02", Evaluator::FEEDBACK_APP);
  EXPECT_THROW_TEXT(code.getAggregationField("MQFEED"), std::invalid_argument,
                    "Argument out of range [token]. Aggregation code doesn't contain a field named [MQFEED]");
  EXPECT_THROW_TEXT(code.getAggregationField(1), std::invalid_argument,
                    "Argument out of range : index. Aggregation code doesn't contain a field with index [1]");
  // A failed lookup by name or index also traces the fields that do exist, so the trace tells what
  // the code held.
  EXPECT_THAT(Qirvo::Testing::traceText(), HasSubstr("Dumping aggregation fields for [CORRELID] = [ID] ... \n"));
  EXPECT_THAT(Qirvo::Testing::traceText(), HasSubstr("\t[APPCODE] = [QVO02]\n"));
}

// Providers can share a letter: MQ and MQ_TRN both give W, TFD and TFD_MIR both give T. Only the
// SWIFT row shortens its code: "T280089" is stored as "28008", without the leading T and the last
// digit, while the field itself keeps the full code.
TEST(Feedback, IsStoredAsLetterIdAndCode) {
  const struct {
    Evaluator::FeedbackProvider provider;
    const char *code, *token, *field, *text;
  } cases[] = {{Evaluator::FEEDBACK_APP, "QVO02", "CORRELID", "APPCODE", "N|ID|QVO02"},
               {Evaluator::FEEDBACK_MQ, "275", "MQID", "MQFEED", "W|ID|275"},
               {Evaluator::FEEDBACK_TFD, "__NOSEQFAULT", "BATCHID", "CORRESPCODE", "T|ID|__NOSEQFAULT"},
               {Evaluator::FEEDBACK_MQ_TRN, "12345678", "TRN", "MQFEED", "W|ID|12345678"},
               {Evaluator::FEEDBACK_TFD_MIR, "QVO09", "SWIFTMIR", "CORRESPCODE", "T|ID|QVO09"},
               {Evaluator::FEEDBACK_SAA, "12345", "MQID", "INTERFACECODE", "A|ID|12345"},
               {Evaluator::FEEDBACK_SWIFT, "T280089", "MQID", "NETWORKCODE", "S|ID|28008"},
               {Evaluator::FEEDBACK_UNKNOWN, "", "UNKID", "UNKCODE", "U|ID|"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto feedback = Evaluator::composeFeedback("ID", c.code, c.provider);
    EXPECT_EQ(feedback.getCorrelToken(), c.token);
    EXPECT_THAT(feedback.getFields(), ElementsAre(Pair(c.field, c.code)));
    EXPECT_EQ(Evaluator::serializeFeedback(feedback), c.text);
  }
  // W stands for two providers when written, but reading it back gives FEEDBACK_MQ.
  EXPECT_EQ(Evaluator::getProviderByName("W"), Evaluator::FEEDBACK_MQ);
}

// Each step repairs what the previous call complained about, which pins the order of the checks:
// first the token, then the presence of a field, then the field's name.
TEST(Feedback, NeedsAProvidersTokenAndField) {
  RoutingAggregationCode code{"ISSUER", "ID"};
  EXPECT_THROW_TEXT(Evaluator::serializeFeedback(code), std::runtime_error, "Unknown provider for id [ISSUER]");
  code.setCorrelToken("MQID");
  EXPECT_THROW_TEXT(Evaluator::serializeFeedback(code), std::invalid_argument,
                    "Argument out of range [index]. Aggregation code doesn't contain a field with index [0]");
  code.addAggregationField("PAYLOAD", "text");
  EXPECT_THROW_TEXT(Evaluator::serializeFeedback(code), std::runtime_error, "Unknown provider for code [PAYLOAD]");
  EXPECT_THROW_TEXT(Evaluator::getProviderByName("w"), std::runtime_error, "Unknown provider for name [w]");
}

// Names are case-sensitive, so "correlid" falls back to MQID, MQID and MIR. TRN is known to the
// first two channels only; the third answers with its default, MIR.
TEST(CorrelationOptions, AnUnknownNameSelectsTheChannelsDefault) {
  const struct {
    const char *name, *methods;
  } cases[] = {{"CORRELID", "CORRELID CORRELID CORRELID"},
               {"MQID", "MQID MQID MQID"},
               {"TRN", "TRN TRN MIR"},
               {"correlid", "MQID MQID MIR"}};
  for (const auto& c : cases) {
    Evaluator::setSAAACKMethod(c.name);
    Evaluator::setSwiftACKMethod(c.name);
    Evaluator::setTFDACKMethod(c.name);
    EXPECT_EQ(Evaluator::getSAAACKMethod() + " " + Evaluator::getSwiftACKMethod() + " " + Evaluator::getTFDACKMethod(),
              c.methods);
  }
  EXPECT_THROW_TEXT(CorrelationOptions::ToString(CorrelationOptions::TFDACKMethod{203}), std::invalid_argument,
                    "TFD ACK method is invalid");
}

}  // namespace
