/*
 * Feeds arbitrary XML to the routing evaluators and aborts when their answers contradict each
 * other. The input length sets up a router that lives through all runs, and the bytes become a
 * message if they parse. When the message is understood, interrogate puts questions to its
 * evaluator, many of them twice, because the first call may leave state behind that changes the
 * second.
 */
#include <cstdlib>
#include <optional>

#include "Fuzzer.h"
#include "Replies.h"
#include "Router.h"
#include "wsrm/SequenceResponse.h"

namespace Qirvo {
namespace {

using namespace Testing;

constexpr const char* BATCH_TYPES[] = {"Chq", "ChqRfl", "LrgRmtDDbt", "DDbtRfl", "CdtTrf"};
constexpr const char* ACK_METHODS[] = {"MQID", "TRN", "CORRELID"};

/// The length of the input picks the router's settings, so that the seeds stay plain documents.
void configure(Router& router, std::size_t choice) {
  // A length of 11 gives BATCHJOBSINC (11 % 2 = 1), ChqRfl (11 % 5 = 1), no approval mark (11 % 7
  // = 4) and CORRELID (11 % 3 = 2). The divisors share no factor, so 210 successive lengths cover
  // every combination.
  const char* table = choice % 2 == 0 ? "BATCHJOBS" : "BATCHJOBSINC";
  router.batchTypes = {{table, std::string{"urn:swift:xs:CoreBlk"} + BATCH_TYPES[choice % std::size(BATCH_TYPES)]}};
  router.originalReferences = {{"BATCH-1/TX-1", "ORIG-1"}, {"BATCH-1/TX-2", "ORIG-2"}, {"BATCH-1/TX-3", ""}};
  // The lookups are static. Clearing them keeps a run from depending on the inputs before it.
  Router::lookups.clear();
  RoutingMessageEvaluator::setMarkApproved(choice % 7 < 3);
  const char* method = ACK_METHODS[choice % std::size(ACK_METHODS)];
  RoutingMessageEvaluator::setSAAACKMethod(method);
  RoutingMessageEvaluator::setSwiftACKMethod(method);
  RoutingMessageEvaluator::setTFDACKMethod(method);
}

std::optional<Message> tryToParse(std::string_view xml) {
  KeywordXPaths mappings = statusReportMappings();
  mappings["OrigBatchID"] += " | //x:tag21/@tagValue";
  mappings["Amount"] = "//x:tag32A/@tagValue";
  // Takes the first child element of the root, whatever its name, so a document needs no special
  // vocabulary to match.
  mappings["Se?der"] = "/*/*[1]";
  try {
    // The Xerces exceptions do not derive from std::exception, so each kind needs a handler of its
    // own.
    return Message{xml, std::move(mappings)};
  } catch (const std::exception&) {
  } catch (const xercesc::XMLException&) {
  } catch (const xercesc::DOMException&) {
  }
  return std::nullopt;
}

/// Whether the question is answered rather than refused.
template <class Question>
bool answers(Question question) {
  try {
    question();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

/// A document may be refused, but not once and then answered.
template <class Question>
void askTwice(Question question) {
  const bool answered = answers(question);
  if (answers(question) != answered) std::abort();
}

void writeAndReadBack(const wsrm::SequenceResponse* response) {
  if (!response) return;
  const DocumentPtr document = Dom::createDocument("Reply");
  const std::unique_ptr<wsrm::SequenceResponse> copy{
      wsrm::SequenceResponse::Deserialize(response->Serialize(document->getDocumentElement()), "")};
  // Compares the type and the number of nacks, not what each nack says.
  if (copy->getType() != response->getType() || copy->getNacks().size() != response->getNacks().size()) std::abort();
}

void interrogate(RoutingMessageEvaluator& evaluator) {
  for (const char* token : {"TRN", "BATCHID", "MQID"}) {
    RoutingAggregationCode request{token, "TX-2"};
    askTwice([&] { evaluator.getAggregationCode(request); });
    // The same request is asked about again with two more fields, this time through to the
    // serialized feedback.
    request.addAggregationField("CORRESPCODE", "QVO02");
    request.addAggregationField("MQFEED", "275");
    askTwice([&] { RoutingMessageEvaluator::serializeFeedback(evaluator.getAggregationCode(request)); });
  }
  askTwice([&] {
    if (evaluator.isAck() && evaluator.isNack()) std::abort();
  });
  askTwice([&] { writeAndReadBack(evaluator.getSequenceResponse()); });
  askTwice([&] { evaluator.getAddParams("TX-2"); });
  askTwice([&] { evaluator.getBusinessAggregationCode(); });
  askTwice([&] { return evaluator.getOverrideFeedback() + evaluator.getOverrideFeedbackId(); });
  askTwice([&] { return evaluator.getPayloadText() + evaluator.getIssuer() + evaluator.getField("Sender"); });
  // These last four calls stand outside askTwice, so an exception from them leaves fuzz and counts
  // as a finding.
  evaluator.isBatchReply();
  evaluator.updateRelatedMessages();
  evaluator.isOriginalIncomingMessage();
  evaluator.checkReactivation();
}

}  // namespace

void fuzz(std::string_view input) {
  static Router router;
  configure(router, input.size());
  if (const auto message = tryToParse(input); message && message->isUnderstood()) interrogate(**message);
}

}  // namespace Qirvo
