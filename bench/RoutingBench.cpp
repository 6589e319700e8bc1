/*
 * Times the evaluation of messages for routing. One comparison sets an evaluator that reads all
 * mapped payment fields against bare Xalan running the same XPaths. The others set replies of
 * 10,000 items against replies of 1,000, to show how the time grows with size. Documents are
 * parsed before the timing starts, while each run builds a new evaluator.
 */
#include <xalanc/PlatformSupport/PrefixResolver.hpp>
#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xalanc/XalanSourceTree/XalanSourceTreeDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesDocumentWrapper.hpp>

#include "Comparison.h"
#include "Replies.h"
#include "Router.h"
#include "Samples.h"
#include "Xslt/XmlLibraries.h"

namespace Qirvo::Bench {
namespace {

using namespace Testing;
using xalanc::XalanDOMString;

/// Binds every prefix to one namespace.
class OneNamespace : public xalanc::PrefixResolver {
 public:
  explicit OneNamespace(const std::string& uri) : m_Uri(uri.c_str()) {}

  const XalanDOMString* getNamespaceForPrefix(const XalanDOMString& /*prefix*/) const override { return &m_Uri; }
  const XalanDOMString& getURI() const override { return m_Uri; }

 private:
  XalanDOMString m_Uri;
};

// The mappings and the ISO setting must be in place before the first question to the evaluator, so
// callers get it fully set up. A document that yields no evaluator throws here instead of failing
// later on a null pointer.
std::unique_ptr<RoutingMessageEvaluator> evaluatorOf(const DocumentPtr& document, const KeywordXPaths& mappings) {
  std::unique_ptr<RoutingMessageEvaluator> evaluator{RoutingMessageEvaluator::getEvaluator(document.get())};
  if (!evaluator) throw std::runtime_error("No plug-in took the document");
  evaluator->setKeywordMappings(mappings);
  evaluator->setIsoTypes(true);
  return evaluator;
}

void compareFields() {
  const DocumentPtr document{XmlUtil::DeserializeFromString(paymentMessage())};
  const KeywordXPaths mappings = paymentMappings();
  const auto ours = [&] {
    const auto evaluator = evaluatorOf(document, mappings);
    for (const auto& [keyword, xpath] : mappings) {
      // An empty value would mean that less work was timed than the bare side does, so it ends the
      // benchmark.
      if (evaluator->getField(keyword).empty()) throw std::runtime_error("No value for " + keyword);
    }
  };

  const OneNamespace prefixes{XmlUtil::getNamespace(document.get())};
  std::vector<XalanDOMString> xpaths;
  for (const auto& [keyword, xpath] : mappings) xpaths.emplace_back(xpath.c_str());
  xalanc::XalanSourceTreeDOMSupport support;
  xalanc::XPathEvaluator xalan;
  const auto bare = [&] {
    // The wrapper is built inside the timed work because our side also starts from the plain
    // Xerces document in each run.
    xalanc::XercesDocumentWrapper wrapper{xalanc::XalanMemMgrs::getDefaultXercesMemMgr(), document.get()};
    for (const XalanDOMString& xpath : xpaths) {
      benchmark::DoNotOptimize(xalan.selectSingleNode(support, &wrapper, xpath.c_str(), prefixes)->getNodeValue());
    }
  };

  compare("evaluator and ten fields / bare Xalan on one wrapper", ours, bare, atMost(1.5));
}

// Adding 100,000 keeps every number at six digits: item 0 becomes TX-20260102-100000 and item
// 9,999 becomes TX-20260102-109999. Both reply sizes thus have ids of equal length.
std::string itemId(int number) { return "TX-20260102-" + std::to_string(100'000 + number); }

/// Evaluates a reply with that many items and asks about each of them, as a router does.
template <class MakeItem, class MakeReply>
Work answering(int count, MakeItem item, MakeReply reply) {
  std::string items;
  for (int number = 0; number < count; ++number) items += item(itemId(number));
  // The returned work shares ownership of the document, which therefore outlives this function.
  const std::shared_ptr<const DocumentPtr> document =
      std::make_shared<DocumentPtr>(XmlUtil::DeserializeFromString(reply(items)));

  return [document, count] {
    const auto evaluator = evaluatorOf(*document, statusReportMappings());
    for (int number = 0; number < count; ++number) {
      const std::string id = itemId(number);
      benchmark::DoNotOptimize(evaluator->getAggregationCode({"TRN", id}));
      benchmark::DoNotOptimize(evaluator->getAddParams(id));
      benchmark::DoNotOptimize(evaluator->getOverrideFeedback());
    }
    // The lookups are static and outlast the evaluator, so each run empties them and leaves none
    // of its entries to the next.
    Router::lookups.clear();
  };
}

template <class MakeItem, class MakeReply>
void compareSizes(const std::string& name, MakeItem item, MakeReply reply) {
  // Ten times the items should take about ten times as long. The limit of 12 leaves some room for
  // noise, while quadratic growth would come out near 100.
  compare(name + ": 10,000 items / 1,000 items", answering(10'000, item, reply), answering(1'000, item, reply),
          atMost(12));
}

}  // namespace

void runComparisons() {
  XmlLibraries::Initialize();
  Router router;
  router.batchTypes["BATCHJOBS"] = "urn:swift:xs:CoreBlkChq";

  compareFields();
  compareSizes(
      "status report", [](const std::string& id) { return transactionStatus(id, "RJCT", "AC01"); },
      [](const std::string& items) { return statusReport("PART", items); });
  compareSizes(
      "bulk acceptance", [](const std::string& id) { return settledItem(id, "1250.75"); },
      [](const std::string& items) { return bulkAcceptance("SETTLED", items); });
  compareSizes(
      "bulk rejection", [](const std::string& id) { return rejectedItem(id, "E01"); }, bulkRejection);
}

}  // namespace Qirvo::Bench
