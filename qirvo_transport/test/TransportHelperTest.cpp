#include "TransportHelper.h"

#include "Expectations.h"

namespace Qirvo {
namespace {

TEST(TransportHelper, KnowsTransportTypesByTheirExactNames) {
  EXPECT_EQ(TransportHelper::parseTransportType("WMQ"), 1);
  EXPECT_EQ(TransportHelper::parseTransportType("AMQ"), 2);
  EXPECT_EQ(TransportHelper::parseTransportType("AQ"), 3);
  EXPECT_THROW_TEXT(TransportHelper::parseTransportType("amq"), std::invalid_argument,
                    "Transport Helper tpe [amq] not found.");
}

TEST(TransportReplyOptions, ReadsNamesUpToTheFirstEmptyField) {
  const struct {
    const char *text, *written;
    bool set;
  } cases[] = {{"RO_COD+RO_PAN+RO_COD", "RO_COD+RO_PAN+RO_COD", true},
               {"NONE+RO_COD", "NONE", false},
               {"RO_PASS_CORREL_ID+NONE+ro_cod+RO_NAN", "RO_PASS_CORREL_ID+RO_NAN", true},
               {"RO_COD++RO_COA", "RO_COD", true},
               {"", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TransportReplyOptions options{c.text};
    EXPECT_EQ(options.ToString(), c.written);
    EXPECT_EQ(options.optionsSet(), c.set);
  }
}

TEST(TransportReplyOptions, AppendsToWhatItHolds) {
  TransportReplyOptions options{"RO_COD"};
  options.Parse("RO_COA");
  options.addReplyOption(TransportReplyOptions::RO_COPY_MSG_ID_TO_CORREL_ID);
  EXPECT_EQ(options.ToString(), "RO_COD+RO_COA+RO_COPY_MSG_ID_TO_CORREL_ID");
  ASSERT_EQ(options.getSize(), 3);
  EXPECT_EQ(options[1], TransportReplyOptions::RO_COA);
}

}  // namespace
}  // namespace Qirvo
