// usage: host_router PLUGIN_FOLDER
// Uses the public names of the libraries as a router or connector does, then loads the plug-ins from the folder and
// prints which evaluator each kind of document gets. Exits with 1 when a plug-in gives none.

#include <pthread.h>

#include <iostream>
#include <memory>
#include <string>

#include "CacheManager.h"
#include "InstrumentedObject.h"
#include "MQ/MqFilter.h"
#include "Routing/RoutingMessageEvaluator.h"
#include "XmlUtil.h"
#include "Xslt/XSLTFilter.h"
#include "Xslt/XmlLibraries.h"

using namespace Qirvo;
using Evaluator = RoutingMessageEvaluator;

namespace {

// Gives the snapshot one known entry, SEEN with the value 1, to show.
struct Counted : InstrumentedObject {
  Counted() { m_Counters["SEEN"] = 1; }
};

/// A router's statement texts, feedback and filter settings are built from the libraries' constants.
std::string statements() {
  // The three pieces built here end up on a line each. The provider's letter, the id and the token
  // are all looked up with FEEDBACK_SAA, so they belong to the same entry.
  const std::string condition = Evaluator::AGGREGATIONTOKEN_TFDCODE + " IS NULL";
  const std::string& letter = Evaluator::m_FeedbackProviders[Evaluator::FEEDBACK_SAA];
  const std::string feedback = letter + "|" + Evaluator::m_FeedbackIds[Evaluator::FEEDBACK_SAA] + "|" +
                               Evaluator::m_FeedbackTokens[Evaluator::FEEDBACK_SAA] + "|" + Evaluator::FEEDBACKQVO_ACK;
  const std::string keys = MqFilter::MQQUEUE + " " + XSLTFilter::XSLTPARAM + "AMOUNT";
  return condition + "\n" + feedback + "\n" + keys + "\n";
}

std::string counters() {
  // The registration stores this address outside the function, so the object is static and stays
  // valid after the return.
  static const Counted counted;
  // The registry is shared by the whole process, so the entry is added under its mutex, which is
  // released again before Collect() is called.
  pthread_mutex_lock(&InstrumentedObject::ObjMutex);
  InstrumentedObject::Instance.registerCounter("Counted", "_this", &counted);
  pthread_mutex_unlock(&InstrumentedObject::ObjMutex);
  const std::string snapshot = InstrumentedObject::Collect();
  InstrumentedObject::RemoveAllCounters();
  // Drops everything up to and including the first '>'. Without one, find() gives npos, npos + 1
  // wraps to 0, and the whole snapshot is kept.
  return snapshot.substr(snapshot.find('>') + 1) + "\n";
}

std::string cached() {
  CacheManager<std::string, int> cache;
  cache.Add("pacs.008", 8);
  // The same key again with another value: the number printed below, 8 or 9, tells which of the
  // two the cache holds.
  cache.Add("pacs.008", 9);
  return cache.Contains("pacs.008") && !cache.Contains("pacs.002") ? std::to_string(cache.Get("pacs.008")) + "\n"
                                                                   : "lost\n";
}

bool evaluatesEveryKind() {
  const std::string batch = "<AddtlRefs><Ref>BATCH-1</Ref><RefIssr>AAAADEFF</RefIssr></AddtlRefs>";
  const std::string documents[] = {
      R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pacs.008.001.02"/>)",
      R"(<Document xmlns="urn:iso:std:iso:20022:tech:xsd:pacs.002.001.03"/>)",
      R"(<MT xmlns="urn:xmlns:SWIFTMTs" xmlns:sg="urn:sg"><sg:ApplicationHeader MessageType="019"/></MT>)",
      R"(<BlkAcc xmlns="urn:swift:xs:BlkAcc"><GrpHdr><GrpId>A-1</GrpId><Stts>SETTLED</Stts></GrpHdr>)" + batch +
          "</BlkAcc>",
      R"(<BlkRjct xmlns="urn:swift:xs:BlkRjct"><GrpHdr><GrpId>A-1</GrpId></GrpHdr>)" + batch + "</BlkRjct>"};
  bool all = true;
  for (const std::string& text : documents) {
    const DocumentPtr document{XmlUtil::DeserializeFromString(text)};
    // Declared after the document that it is made from, so it is destroyed first, while that
    // document still exists.
    const std::unique_ptr<Evaluator> evaluator{Evaluator::getEvaluator(document.get())};
    // A miss makes the result false for good, but the loop goes on, so the output has a line for
    // every document.
    all = all && evaluator;
    std::cout << XmlUtil::getNamespace(document.get()) << ": "
              << (evaluator ? std::to_string(evaluator->getEvaluatorType()) : "no evaluator") << "\n";
  }
  return all;
}

}  // namespace

int main(int argc, char* argv[]) try {
  if (argc != 2) {
    std::cerr << "usage: host_router PLUGIN_FOLDER\n";
    return 2;
  }
  XmlLibraries::Initialize();
  std::cout << statements() << counters() << cached();
  // Comes before evaluatesEveryKind(), which asks for the evaluators read here.
  Evaluator::ReadEvaluators(argv[1]);
  const bool all = evaluatesEveryKind();
  // By now the evaluators handed out in evaluatesEveryKind() are destroyed, so none of them
  // outlives this cleanup.
  Evaluator::EvaluatorsCleanup();
  return all ? 0 : 1;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
