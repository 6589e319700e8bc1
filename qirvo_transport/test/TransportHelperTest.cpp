/*
 * Checks what the transport helper and its reply options do without a broker: parsing type names,
 * creating a helper, refusing calls that lack a connection or a buffer, and reading and writing
 * option lists. The helpers created here are never connected, so the failures come from the
 * helper's own checks.
 */
#include "TransportHelper.h"

#include <memory>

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

TEST(TransportHelper, OnlyTheBrokerHasAHelper) {
  // 2 is missing because it stands for AMQ, the type that does get a helper. 4 lies outside the
  // three values that parseTransportType returns above.
  for (const int type : {0, 1, 3, 4}) {
    EXPECT_THROW_TEXT(TransportHelper::CreateHelper(TransportHelper::TRANSPORT_HELPER_TYPE{type}), std::logic_error,
                      "Message queue provider not set [None]");
  }
}

TEST(TransportHelper, WithoutAConnectionNothingSucceeds) {
  const std::unique_ptr<TransportHelper> helper{TransportHelper::CreateHelper(TransportHelper::AMQ)};
  ManagedBuffer buffer{nullptr, ManagedBuffer::ADOPT, 1};
  bool flag = false;
  const std::function<void()> operations[] = {[&] { helper->openQueue(""); },
                                              [&] { helper->getOne(&buffer); },
                                              [&] { helper->getGroupMessage(&buffer, "g", flag); },
                                              [&] { helper->putOne(buffer.buffer(), 0, false); },
                                              [&] { helper->putGroupMessage(&buffer, "g", 1, true); },
                                              [&] { helper->peek("q", true); },
                                              [&] { helper->getQueueDepth(); },
                                              [&] { helper->clearMessages(); }};
  for (const auto& operation : operations) {
    EXPECT_THROW_TEXT(operation(), std::logic_error, testing::StartsWith("NULL Session at "));
  }
  // These report the missing connection through their result, whereas the operations above throw.
  // A caller that ignores the result does not notice that nothing was committed.
  EXPECT_FALSE(helper->commit());
  EXPECT_FALSE(helper->rollback());
  EXPECT_FALSE(helper->isLastInGroup());
  EXPECT_THROW_TEXT(helper->connect("", "", false), std::logic_error, "No broker URI to connect to");
}

TEST(TransportHelper, RefusesMissingBuffersAndSaaMessages) {
  const std::unique_ptr<TransportHelper> helper{TransportHelper::CreateHelper(TransportHelper::AMQ)};
  // This helper has no session either, so the texts also pin the order of the checks: arguments
  // come first, or these calls would fail with "NULL Session at " as in the test above.
  EXPECT_THROW_TEXT(helper->getOne(static_cast<ManagedBuffer*>(nullptr)), std::logic_error,
                    "Can't write to NULL managedbuffer");
  EXPECT_THROW_TEXT(helper->putOne(nullptr, 1, true), std::logic_error, "NULL buffer");
  EXPECT_THROW_TEXT(helper->putGroupMessage(nullptr, "g", 1, true), std::logic_error, "Empty payload");
  EXPECT_THROW_TEXT(helper->putSAAmessage(TransportReplyOptions{}, "q", nullptr, "g", 1, true), std::runtime_error,
                    "SAA not supported for this helper type.");
}

TEST(TransportReplyOptions, ReadsNamesUpToTheFirstEmptyField) {
  const struct {
    const char *text, *written;
    // Repeated names are kept. NONE in first place hides what follows, but further on it is
    // skipped like the unknown ro_cod, and RO_NAN is still read. The empty field in
    // "RO_COD++RO_COA" ends the reading, so RO_COA is dropped.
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
  // One option each from the constructor, Parse and addReplyOption. ASSERT ends the test on
  // another size, before the index below is used.
  ASSERT_EQ(options.getSize(), 3);
  EXPECT_EQ(options[1], TransportReplyOptions::RO_COA);
}

}  // namespace
}  // namespace Qirvo
