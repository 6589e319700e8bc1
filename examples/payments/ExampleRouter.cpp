// A router: it empties a queue, and prints what the plug-ins say about each message, where a real one would apply its
// rules. A message that it cannot evaluate is rolled back, and so ends in the dead-letter queue.

#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "FileOutputter.h"
#include "Routing/RoutingMessageEvaluator.h"
#include "TransportHelper.h"
#include "XmlUtil.h"
#include "Xslt/XmlLibraries.h"

using namespace Qirvo;

namespace {

// Set on the queue helper before it connects, so that a message which route keeps refusing is not
// delivered for ever.
constexpr int MOST_DELIVERIES = 3;

/// For each message type, where its keywords are. A real router keeps these in its database.
const std::map<std::string, std::map<std::string, std::string>> MAPPINGS{{"FIToFICstmrCdtTrf",
                                                                          {{"Reference", "//x:TxId/text()"},
                                                                           {"Receiver", "//x:CdtrAgt//x:BIC/text()"},
                                                                           {"Amount", "//x:IntrBkSttlmAmt/text()"},
                                                                           {"Currency", "//x:IntrBkSttlmAmt/@Ccy"}}},
                                                                         {"FIToFIPmtStsRpt",
                                                                          {{"Reference", "//x:GrpHdr/x:MsgId/text()"},
                                                                           {"OrigBatchID", "//x:OrgnlMsgId/text()"},
                                                                           {"OrigRef", "//x:OrgnlTxId/text()"}}}};

// Builds the whole table and hands it over in one call. It holds the same six names that MAPPINGS
// uses, so a keyword added there should get its patterns here.
void defineKeywords() {
  std::map<std::string, RoutingKeyword> keywords;
  for (const char* name : {"Reference", "Currency", "OrigBatchID", "OrigRef"}) {
    // The group named value marks the part to keep. Here that is the whole text, which must have
    // at least one character.
    keywords[name] = {name, "STRING", "(?<value>.+)", "(?<value>.+)"};
  }
  // The bank alone, without its branch.
  keywords["Receiver"] = {"Receiver", "STRING", R"((?<value>\w{8}))", R"((?<value>\w{8}))"};
  // The first pattern wants a currency code in front and takes digits and commas: EUR100,00 gives
  // 100,00. The second takes digits and points: 100.00 stays as it is.
  keywords["Amount"] = {"Amount", "CURRENCY", R"([A-Z]{3}(?<value>[\d,]+))", R"((?<value>[\d.]+))"};
  RoutingMessageEvaluator::setKeywords(keywords);
}

std::string feedbackOf(RoutingMessageEvaluator& reply) {
  // A reply that is neither negative nor positive is reported as pending.
  const std::string verdict = reply.isNack() ? "negative" : reply.isAck() ? "positive" : "pending";
  const RoutingAggregationCode feedback = RoutingMessageEvaluator::composeFeedback(
      reply.getOverrideFeedbackId(), reply.getOverrideFeedback(), reply.getOverrideFeedbackProvider());
  return verdict + " reply, feedback " + RoutingMessageEvaluator::serializeFeedback(feedback);
}

// The document is declared before the evaluator made from its bare pointer, and so is destroyed
// after it. The mappings are set before the fields are read.
std::string describe(std::string_view payload) {
  const DocumentPtr document{XmlUtil::DeserializeFromString(payload)};
  const std::unique_ptr<RoutingMessageEvaluator> message{RoutingMessageEvaluator::getEvaluator(document.get())};
  // Throwing here makes route return false, which leads to the rollback.
  if (!message) throw std::runtime_error("No plug-in takes [" + XmlUtil::getNamespace(document.get()) + "]");

  const std::string type = message->getMessageType();
  // A type without an entry is no error; its evaluator just gets no mappings from here.
  if (const auto mappings = MAPPINGS.find(type); mappings != MAPPINGS.end()) {
    message->setKeywordMappings(mappings->second);
  }
  message->setIsoTypes(RoutingMessageEvaluator::isIso(message->getNamespace()));

  std::string text = type;
  for (const std::string& name : message->getKeywordNames()) text += " " + name + "=" + message->getField(name);
  return message->isReply() ? text + ": " + feedbackOf(*message) : text;
}

// Turns a refusal into false, so that one bad message does not end the loop in routeAll. If the
// output stream itself has failed, the write in the handler throws again, and the error reaches
// main before any commit.
bool route(std::string_view payload) {
  try {
    std::cout << describe(payload) << std::endl;
    return true;
  } catch (const std::exception& error) {
    std::cout << "Rolled back: " << error.what() << std::endl;
    return false;
  }
}

// Ends the transaction of each message before it takes the next, and returns when the queue has
// none left.
void routeAll(TransportHelper& queue) {
  while (true) {
    ManagedBuffer payload;
    const long outcome = queue.getOne(&payload);
    if (outcome == TransportHelper::NO_MESSAGE) return;

    const bool deadLettered = outcome == TransportHelper::DEAD_LETTERED;
    // A dead-lettered message skips route but still needs the commit. Its line is printed only
    // after that commit has succeeded.
    const bool done = deadLettered || route(payload.view());
    if (!(done ? queue.commit() : queue.rollback())) throw std::runtime_error("The broker did not end the transaction");
    if (deadLettered) std::cout << "Moved to the dead-letter queue" << std::endl;
  }
}

}  // namespace

// An exception from the setup or the routing gives exit status 1, wrong usage gives 2, and an
// emptied queue gives 0.
int main(int argc, char* argv[]) try {
  if (argc != 3) {
    std::cerr << "usage: example_router BROKER_URI QUEUE\n";
    return 2;
  }
  // A message whose line cannot be written has not been routed.
  std::cout.exceptions(std::ios::badbit);
  XmlLibraries::Initialize();
  FileOutputter::setLogPrefix("ExampleRouter");
  // Keywords and plug-ins are set through static calls and shared by all evaluators, so both are
  // in place before the first message is taken.
  defineKeywords();
  RoutingMessageEvaluator::ReadEvaluators(PLUGIN_FOLDER);

  const std::unique_ptr<TransportHelper> queue{TransportHelper::CreateHelper(TransportHelper::AMQ)};
  queue->setAutoAbandon(MOST_DELIVERIES);
  queue->connect(/*queueManager=*/"", argv[1], /*force=*/false);
  queue->openQueue(argv[2]);
  routeAll(*queue);

  // Runs only after a normal end of routeAll. The evaluators are local to describe, so none is
  // left by now.
  RoutingMessageEvaluator::EvaluatorsCleanup();
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
