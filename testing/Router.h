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
/// One exists at a time.
class Router {
 public:
  Router() {
    [[maybe_unused]] static const bool configured = configure();
    m_Current = this;
    lookups.clear();
    RoutingMessageEvaluator::ReadEvaluators(pluginFolder());
  }
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;
  ~Router() { RoutingMessageEvaluator::EvaluatorsCleanup(); }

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
    if (!m_Current->batchTypes.contains(table)) throw RoutingExceptionAggregationFailure("BATCHID", groupId);
    return m_Current->batchTypes.at(table);
  }

  static std::string originalReference(const std::string& reference, const std::string& groupId) {
    const auto original = m_Current->originalReferences.find(groupId + "/" + reference);
    if (original == m_Current->originalReferences.end()) throw RoutingExceptionAggregationFailure("TRN", reference);
    return original->second;
  }

  static inline const Router* m_Current = nullptr;
};

}  // namespace Qirvo::Testing
