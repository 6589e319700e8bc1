#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Files.h"
#include "Routing/RoutingExceptionAggregationFailure.h"
#include "Routing/RoutingMessageEvaluator.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {

using KeywordXPaths = std::map<std::string, std::string>;

inline std::string pluginFolder() { return buildPath("lib/qirvo/plugins"); }

/// A document together with the evaluator that the loaded plug-ins give for it, if they give one.
class Message {
 public:
  explicit Message(std::string_view xml, KeywordXPaths mappings = {})
      : m_Document(XmlUtil::DeserializeFromString(xml)),
        m_Evaluator(RoutingMessageEvaluator::getEvaluator(m_Document.get())) {
    if (m_Evaluator) m_Evaluator->setKeywordMappings(std::move(mappings));
  }

  bool isUnderstood() const { return m_Evaluator != nullptr; }
  RoutingMessageEvaluator* operator->() const { return &**this; }
  RoutingMessageEvaluator& operator*() const {
    if (!m_Evaluator) throw std::runtime_error("No plug-in took the document");
    return *m_Evaluator;
  }

 private:
  DocumentPtr m_Document;
  std::unique_ptr<RoutingMessageEvaluator> m_Evaluator;
};

/// Does what a router does at its start and at its end, and answers the plug-ins' lookups from its own members.
/// One exists at a time. The keywords and lookups can be set only once in a process, so the first router sets them
/// and they ask whichever router exists; with none, a lookup throws std::logic_error.
class Router {
 public:
  Router() {
    if (s_Current) throw std::logic_error("Another router is running");
    [[maybe_unused]] static const bool configured = configure();
    lookups.clear();
    RoutingMessageEvaluator::ReadEvaluators(pluginFolder());
    s_Current = this;
  }
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;
  ~Router() {
    s_Current = nullptr;
    RoutingMessageEvaluator::EvaluatorsCleanup();
    lookups.clear();
  }

  /// The type of the batch in each table that holds it.
  std::map<std::string, std::string> batchTypes;
  std::map<std::string, std::string> originalReferences;
  /// The calling thread's batch type lookups, each as "group id/table/issuer".
  static inline thread_local std::vector<std::string> lookups;

 private:
  static bool configure() {
    std::map<std::string, RoutingKeyword> keywords;
    for (const char* name : {"Sender", "Receiver", "Reference", "Service", "ValueDate", "DbtAccount", "CdtAccount",
                             "OrdBank", "OrigRef", "OrigBatchID"}) {
      keywords[name] = {name, "STRING", "(?<value>.+)", "(?<value>.+)"};
    }
    keywords["Currency"] = {"Currency", "STRING", "(?<value>[A-Z]{3})", "(?<value>[A-Z]{3})"};
    keywords["Amount"] = {"Amount", "CURRENCY", R"([A-Z]{3}(?<value>[\d,]+))", R"((?<value>[\d.]+))"};
    RoutingMessageEvaluator::setKeywords(keywords);
    RoutingMessageEvaluator::setGetBatchTypeFunction(batchType);
    RoutingMessageEvaluator::setGetOriginalRefFunction(originalReference);
    return true;
  }

  static std::string batchType(const std::string& groupId, const std::string& table, const std::string& issuer) {
    lookups.push_back(groupId + "/" + table + "/" + issuer);
    const auto& types = current().batchTypes;
    if (!types.contains(table)) throw RoutingExceptionAggregationFailure("BATCHID", groupId);
    return types.at(table);
  }

  static std::string originalReference(const std::string& reference, const std::string& groupId) {
    const auto& references = current().originalReferences;
    const auto original = references.find(groupId + "/" + reference);
    if (original == references.end()) throw RoutingExceptionAggregationFailure("TRN", reference);
    return original->second;
  }

  static const Router& current() {
    if (!s_Current) throw std::logic_error("No router is running");
    return *s_Current;
  }

  static inline const Router* s_Current = nullptr;
};

}  // namespace Qirvo::Testing
