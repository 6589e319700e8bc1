/*
 * Checks the evaluator plugins as a set: what they register and export, which namespaces they turn
 * away, and whether they give the same answers when many threads ask at once.
 */
#include <filesystem>
#include <future>
#include <latch>

#include "Answers.h"
#include "ChildProcess.h"
#include "Samples.h"
#include "Sandbox.h"

namespace Qirvo::Testing {
namespace {

// Joins the answers for five kinds of message into one string, so a difference in any of them
// shows up in a single comparison.
std::string everyAnswer() {
  const std::string abort = R"(<MT xmlns="urn:xmlns:SWIFTMTs" xmlns:sg="urn:sg">)"
                            R"(<sg:ApplicationHeader MessageType="019"/></MT>)";
  const Message messages[] = {
      Message{paymentMessage(), paymentMappings()}, Message{abort},
      Message{statusReport("PART", transactionStatus("TX-1", "RJCT", "AC01")), statusReportMappings()},
      Message{bulkAcceptance("SETTLED", settledItem("TX-1", "1.00"))},
      Message{bulkRejection(rejectedItem("TX-1", "E01"))}};
  std::string text;
  for (const Message& message : messages) {
    text += traitsOf(message) + feedbackOf(message) + responseOf(message) + answerOf(message, "TRN", "TX-1");
    text += message->getField("Reference") + message->getField("Sender") + "\n";
  }
  return text;
}

TEST(Plugins, RegisterUnderTheirNamesAndExportOnlyTheirEntryPoint) {
  const Router router;
  for (const std::string name : {"IsoXml", "SwiftXml", "SepaSts", "AchBlkAcc", "AchBlkRjct"}) {
    EXPECT_THAT(traceText(), testing::HasSubstr("Registered plugin: " + name + " version: 0.1\n"));
  }
  for (const auto& file : std::filesystem::directory_iterator{pluginFolder()}) {
    // The output must match as a whole, so one more exported symbol in a library fails the test.
    EXPECT_EQ(outputOf({{"nm", "--dynamic", "--defined-only", "--just-symbols", file.path()}}), "getPluginInfo\n");
  }
}

TEST(Plugins, TakeOnlyTheirExactNamespaces) {
  const Router router;
  // Near misses: wrong case, a character too many, a bare prefix and a schema that isn't handled.
  for (const std::string uri : {"urn:xmlns:swiftmts", "urn:swift:xs:BlkAcc2",
                                "urn:iso:std:iso:20022:tech:xsd:", "urn:iso:std:iso:20022:tech:xsd:pain.001.001.03"}) {
    EXPECT_FALSE(Message{R"(<Document xmlns=")" + uri + R"("/>)"}.isUnderstood());
    EXPECT_THAT(traceText(), testing::HasSubstr("No known evaluator matches this payload [" + uri + "]"));
  }
}

TEST(Plugins, ServeEightThreadsAtOnce) {
  constexpr int THREADS = 8;
  Router router;
  router.batchTypes["BATCHJOBSINC"] = "urn:swift:xs:CoreBlkChq";

  // Holds the threads back until all eight have arrived, so their first evaluations overlap.
  std::latch start{THREADS};
  const auto evaluate = [&start] {
    start.arrive_and_wait();
    std::vector<std::string> answers(20);
    std::ranges::generate(answers, everyAnswer);
    return answers;
  };
  std::array<std::future<std::vector<std::string>>, THREADS> threads;
  for (auto& thread : threads) thread = std::async(std::launch::async, evaluate);
  for (auto& thread : threads) thread.wait();

  // Worked out only after the threads are done, so in this test no evaluation on the main thread
  // comes before theirs. Each of the 160 strings has to equal it.
  const std::string expected = everyAnswer();
  for (auto& thread : threads) EXPECT_THAT(thread.get(), testing::Each(expected));
}

}  // namespace
}  // namespace Qirvo::Testing
