/*
 * Tests the evaluator that reads routing fields from a payment document. A keyword name or index
 * leads to a mapped XPath, the XPath is run on the document, and the keyword's expression trims
 * the result. Much of the caching is invisible in the results, so the tests count trace lines to
 * prove it. Keywords and router lookups belong to the whole process and remembered misses to a
 * thread, which is why some tests run in a new process or thread.
 */
#include <thread>

#include "Expectations.h"
#include "Router.h"
#include "Routing/NotFoundKeywordMappings.h"
#include "Samples.h"
#include "Sandbox.h"

namespace Qirvo::Testing {
namespace {

using testing::HasSubstr;

/// The least that a plug-in must write.
class BareEvaluator : public RoutingMessageEvaluator {
 public:
  // The document is passed as a raw pointer and may be null, which gives an evaluator that starts
  // out invalid.
  explicit BareEvaluator(const xercesc::DOMDocument* document) : RoutingMessageEvaluator(document, ISOMESSAGE) {}

  std::string getPayloadText() override { return {}; }
  std::string getMessageType() override { return "103"; }
  RoutingAggregationCode& getAggregationCode(const RoutingAggregationCode&) override { return m_AggregationCode; }
  wsrm::SequenceResponse* getSequenceResponse() override { return nullptr; }
  using RoutingMessageEvaluator::isAck;
  using RoutingMessageEvaluator::isNack;
  bool isReply() override { return false; }
  // An override hides the base class's other overloads of its name; the using declarations above
  // keep those callable.
  bool isAck() override { return false; }
  bool isNack() override { return false; }
  bool isBatchReply() override { return false; }

  using RoutingMessageEvaluator::getBatchType;
  using RoutingMessageEvaluator::getOriginalRef;
};

class Fields : public testing::Test {
 protected:
  // Declared before m_Payment, so the router exists before the message is built and outlives it.
  Router m_Router;
  Message m_Payment{paymentMessage(), paymentMappings()};
};

// Name and index lead to the same stored value: Amount is requested twice and traced twice, but
// its XPath is evaluated once.
TEST_F(Fields, AreReadByKeywordOrByIndexAndOnlyOnce) {
  m_Payment->setIsoTypes(true);
  EXPECT_EQ(m_Payment->getField("Amount"), "1250.75");
  EXPECT_EQ(m_Payment->getField(7), "1250.75");
  EXPECT_EQ(m_Payment->getField(6), "EUR");
  EXPECT_EQ(m_Payment->getField(13), "FR1420041010050500013M02606");
  EXPECT_EQ(m_Payment->getField(2), "FIToFICstmrCdtTrf");
  EXPECT_EQ(timesTraced("Evaluating [//x:IntrBkSttlmAmt/text()]"), 1U);
  EXPECT_EQ(timesTraced("Field [Amount] = [1250.75]"), 2U);

  EXPECT_THROW_TEXT(m_Payment->getField(20), std::invalid_argument, "Unknown field requested [20]");
  EXPECT_THROW_TEXT(m_Payment->getField(-1), std::invalid_argument, "Unknown field requested [-1]");
}

// A plain path is answered without a wrapper, while starts-with() needs one. Each Message is a
// temporary that ends with its statement, so the wrapper's destruction is already traced when it
// is counted.
TEST_F(Fields, WrapTheDocumentOnlyForAnXPathThatNeedsIt) {
  EXPECT_EQ(Message(paymentMessage(), paymentMappings())->getField("Receiver"), "BBBBFRPPXXX");
  EXPECT_EQ(timesTraced("Destroying wrapper"), 0U);
  EXPECT_EQ(Message(paymentMessage(), {{"Receiver", "//x:BIC[starts-with(., 'B')]/text()"}})->getField("Receiver"),
            "BBBBFRPPXXX");
  EXPECT_EQ(timesTraced("Destroying wrapper"), 1U);
}

TEST_F(Fields, ThatFailAreEmptyAndAreTriedAgain) {
  // Three different failures: Sender has a malformed XPath, Unknown has a mapping but no keyword,
  // and Receiver has a keyword but no mapping.
  m_Payment->setKeywordMappings({{"Sender", "//x:BIC["}, {"Unknown", "//x:BIC/text()"}});
  for (const std::string name : {"Sender", "Unknown", "Receiver"}) {
    EXPECT_EQ(m_Payment->getField(name), "");
    EXPECT_THAT(traceText(), HasSubstr("Error evaluating field [" + name + "] : "));
  }
  // Called directly, Evaluate throws for an undefined keyword; getField turns such a failure into
  // an empty value and a trace.
  EXPECT_THROW_TEXT(m_Payment->Evaluate("text", "Unknown", "value"), std::logic_error,
                    "Can't evaluate keyword [Unknown] because it is not defined in the configuration");

  // The empty results were not kept as values, so working mappings take effect on the same
  // evaluator.
  m_Payment->setKeywordMappings(paymentMappings());
  EXPECT_EQ(m_Payment->getField("Sender"), "AAAADEFFXXX");
  EXPECT_EQ(m_Payment->getField("Receiver"), "BBBBFRPPXXX");
}

TEST_F(Fields, KeepTheFirstKeywordsOfTheProcess) {
  // Had this second set been taken, Sender would be cut to its first four characters, "AAAA".
  RoutingMessageEvaluator::setKeywords({{"Sender", {"Sender", "STRING", "(?<value>....)", ""}}});
  EXPECT_EQ(m_Payment->getField("Sender"), "AAAADEFFXXX");
}

TEST_F(Fields, ByCustomXPathUseTheDocumentsOwnPrefixes) {
  const Message message{R"(<p:Document xmlns:p="urn:iso:std:iso:20022:tech:xsd:camt.056.001.01">)"
                        "<p:Nm>Müller</p:Nm></p:Document>"};
  EXPECT_EQ(message->getCustomXPath("//p:Nm/text()", false), "Müller");
  // The repeated call is answered without a new evaluation. Passing true instead evaluates the
  // path again, which raises the count to 2.
  EXPECT_EQ(message->getCustomXPath("//p:Nm/text()", false), "Müller");
  EXPECT_EQ(timesTraced("Evaluating [//p:Nm/text()]"), 1U);
  EXPECT_EQ(message->getCustomXPath("//p:Nm/text()", true), "Müller");
  EXPECT_EQ(timesTraced("Evaluating [//p:Nm/text()]"), 2U);

  // The prefix x works in keyword mappings but is not declared by this document, so here the path
  // fails, with a trace and an empty result.
  EXPECT_EQ(message->getCustomXPath("//x:Nm/text()", false), "");
  EXPECT_THAT(traceText(), HasSubstr("Error evaluating custom xpath [//x:Nm/text()]"));
}

TEST_F(Fields, OfAnInvalidEvaluatorAreRefused) {
  // Reads the field once beforehand, to show that validity is checked even when a value is already
  // stored.
  m_Payment->getField("Sender");
  m_Payment->setValid(false);
  EXPECT_THROW_TEXT(m_Payment->getField("Sender"), std::logic_error,
                    "The message evaluator is invalid. Unable to evaluate field");
  EXPECT_THROW_TEXT(m_Payment->getCustomXPath("/*", false), std::logic_error,
                    "The message evaluator is invalid. Unable to evaluate custom xpath.");

  BareEvaluator empty{nullptr};
  EXPECT_FALSE(empty.isValid());
  // Marking the evaluator valid does not get past the missing document, which has a check of its
  // own.
  empty.setValid(true);
  EXPECT_THROW_TEXT(empty.getField("Sender"), std::logic_error, "Document is NULL and cannot be evaluated");
}

TEST_F(Fields, FollowTheDocumentWhenAnEvaluatorIsAssigned) {
  // Declared before the evaluators that are given its raw pointer, so it is destroyed after them.
  const DocumentPtr other{XmlUtil::DeserializeFromString("<Other>text</Other>")};
  BareEvaluator evaluator{m_Payment->getDocument()};
  evaluator.setKeywordMappings({{"Sender", "/Other/text()"}});
  EXPECT_EQ(evaluator.getField("Sender"), "");

  // Assignment brings the new document but leaves the target's own mappings in place, and the
  // empty Sender read earlier is not reused. Copy construction differs: the copy has the document
  // but no mappings, so only the custom XPath finds the text.
  evaluator = BareEvaluator{other.get()};
  EXPECT_EQ(evaluator.getField("Sender"), "text");
  BareEvaluator copy = evaluator;
  EXPECT_EQ(copy.getField("Sender"), "");
  EXPECT_EQ(copy.getCustomXPath("/Other/text()", false), "text");
}

// Each ? stands for exactly one character, so "tag5" and "tag500" match nothing. Names are kept in
// byte order, where digits come before ?, so "tag5?" is met before "tag?0" and wins "tag50".
// "tag20" is left to "tag?0".
TEST(KeywordMappings, AreFoundExactlyOrByTheFirstMatchingWildcard) {
  BareEvaluator evaluator{nullptr};
  evaluator.setKeywordMappings(
      {{"tag5?", "digit first"}, {"tag?0", "wildcard first"}, {"tag59", "exact"}, {"?", "one"}, {"ta?7A?", "two"}});
  const struct {
    const char *keyword, *xpath;
  } cases[] = {{"tag59", "exact"},
               {"tag50", "digit first"},
               {"tag20", "wildcard first"},
               {"tag7AB", "two"},
               {"tag5", ""},
               {"tag500", ""},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(evaluator.GetKeywordXPath("103", c.keyword), c.xpath) << c.keyword;
  EXPECT_THAT(evaluator.getKeywordNames(), testing::ElementsAre("?", "ta?7A?", "tag59", "tag5?", "tag?0"));
  // Offset 5 is the second ? of "ta?7A?", counted from 0.
  EXPECT_THAT(traceText(), HasSubstr("Wildcard offset : 5 result : ta?7A?\n"));
}

TEST(KeywordMappings, AMissIsTracedOncePerThreadAndHidesNoLaterMapping) {
  // Makes sure the thread-specific key exists; pthread_once does nothing if it was already created
  // this way.
  pthread_once(&NotFoundKeywordMappings::NotFoundKeysCreate, NotFoundKeywordMappings::CreateKeys);
  // A thread remembers its misses while it runs, so the test begins on a new one.
  std::jthread{[] {
    BareEvaluator first{nullptr};
    first.setKeywordMappings({{"tag2?", "//other"}});
    EXPECT_EQ(first.GetKeywordXPath("103", "tag50"), "");
    EXPECT_EQ(first.GetKeywordXPath("103", "tag50"), "");
    // The second lookup skips the wildcard search but still reports the miss, hence one attempt
    // and two reports.
    EXPECT_EQ(timesTraced("Trying keyword tag2?"), 1U);
    EXPECT_EQ(timesTraced("Unable to map keyword to a message type for keyword [tag50] and MT [103]"), 2U);
    // Another thread has no memory of the miss and searches again. It is joined at once, so its
    // trace is complete before the count and it cannot outlive the captured evaluator.
    std::jthread{[&] { first.GetKeywordXPath("103", "tag50"); }}.join();
    EXPECT_EQ(timesTraced("Trying keyword tag2?"), 2U);

    // Same thread, type and keyword as the remembered miss, but other mappings: the miss must not
    // hide them.
    BareEvaluator later{nullptr};
    later.setKeywordMappings({{"tag5?", "//wanted"}});
    EXPECT_EQ(later.GetKeywordXPath("103", "tag50"), "//wanted");
  }}.join();
}

// Nothing in the new process has created the key.
TEST(KeywordMappings, RememberAMissWhenTheRouterCreatedNoKey) {
  expectInANewProcess([] {
    BareEvaluator evaluator{nullptr};
    evaluator.setKeywordMappings({{"tag2?", "//other"}});
    EXPECT_EQ(evaluator.GetKeywordXPath("103", "tag50"), "");
    EXPECT_EQ(evaluator.GetKeywordXPath("103", "tag50"), "");
    // One attempt for two lookups shows that the miss was remembered although CreateKeys was not
    // called here.
    EXPECT_EQ(timesTraced("Trying keyword tag2?"), 1U);
  });
}

// A lookup cannot be taken back, so the part before any router needs a process of its own.
TEST(RouterLookups, AreSetOnce) {
  expectInANewProcess([] {
    EXPECT_THROW_TEXT(BareEvaluator::getOriginalRef("", ""), std::runtime_error, "GetOriginalRef function not set.");
    // Setting null is accepted while nothing is set, but leaves the lookup unset.
    RoutingMessageEvaluator::setGetBatchTypeFunction(nullptr);
    EXPECT_THROW_TEXT(BareEvaluator::getBatchType("", "", ""), std::runtime_error, "GetBatchType function not set.");
  });

  // Constructing the router sets both lookups, so even a null is refused from here on.
  Router router;
  router.batchTypes["TABLE"] = "type";
  EXPECT_THROW_TEXT(RoutingMessageEvaluator::setGetBatchTypeFunction(nullptr), std::runtime_error,
                    "GetBatchType function already set.");
  EXPECT_THROW_TEXT(RoutingMessageEvaluator::setGetOriginalRefFunction(nullptr), std::runtime_error,
                    "GetOriginalRef function already set.");
  // Still answered from the router's table, including an entry added after construction, so the
  // refused calls replaced nothing.
  EXPECT_EQ(BareEvaluator::getBatchType("BATCH-1", "TABLE", ""), "type");
}

TEST(RoutingMessageEvaluator, KnowsNamespacesExactly) {
  EXPECT_TRUE(RoutingMessageEvaluator::isIso("urn:iso:std:iso:20022:tech:xsd:pain.001.001.03"));
  // One digit short of a known namespace, so a prefix is not enough; nor is the bare message name
  // below.
  EXPECT_FALSE(RoutingMessageEvaluator::isIso("urn:iso:std:iso:20022:tech:xsd:pain.001.001.0"));
  EXPECT_FALSE(RoutingMessageEvaluator::isIso("pain.001.001.03"));
  EXPECT_EQ(RoutingMessageEvaluator::getNamespaceByMessageType("104"), "urn:swift:xs:CoreBlkLrgRmtDDbt");
  EXPECT_EQ(RoutingMessageEvaluator::getNamespaceByMessageType("BE"), "urn:swift:xs:CoreBlkChq");
  // An unknown type gives an empty string and does not throw.
  EXPECT_EQ(RoutingMessageEvaluator::getNamespaceByMessageType("cq"), "");
}

}  // namespace
}  // namespace Qirvo::Testing
