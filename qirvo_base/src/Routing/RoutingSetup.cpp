// The part of RoutingMessageEvaluator that a router sets up once for the whole process.

#include <stdexcept>

#include "Routing/PluginRegistry.h"
#include "Routing/RoutingMessageEvaluator.h"
#include "Trace.h"
#include "XmlUtil.h"

using namespace Qirvo;

bool RoutingMessageEvaluator::m_MarkACHApproved = false;
// These correlation methods apply until the router sets others: MQID for SAA and SWIFT, MIR for
// TFD.
CorrelationOptions::SAAACKMethod RoutingMessageEvaluator::m_SAAACKMethod = CorrelationOptions::SAA_MQID;
CorrelationOptions::SwiftACKMethod RoutingMessageEvaluator::m_SwiftACKMethod = CorrelationOptions::SWIFT_MQID;
CorrelationOptions::TFDACKMethod RoutingMessageEvaluator::m_TFDACKMethod = CorrelationOptions::TFD_MIR;
// Null until setKeywords is called; until then findKeyword finds nothing, and "MessageType" is the
// one name that internalGetField answers.
std::unique_ptr<const std::map<std::string, RoutingKeyword>> RoutingMessageEvaluator::m_Keywords;
RoutingMessageEvaluator::GetOriginalRefFunction RoutingMessageEvaluator::m_GetOriginalRefFunction;
RoutingMessageEvaluator::GetBatchTypeFunction RoutingMessageEvaluator::m_GetBatchTypeFunction;
PluginRegistry RoutingMessageEvaluator::m_RegisteredPlugins;

void RoutingMessageEvaluator::setKeywords(const std::map<std::string, RoutingKeyword>& keywords) {
  // Copies the caller's map, which may then be changed or destroyed. Later calls are ignored
  // without an error, so the pointers that findKeyword hands out keep pointing into the same map.
  if (!m_Keywords) m_Keywords = std::make_unique<const std::map<std::string, RoutingKeyword>>(keywords);
}

const RoutingKeyword* RoutingMessageEvaluator::findKeyword(const std::string& name) {
  if (!m_Keywords) return nullptr;
  const auto keyword = m_Keywords->find(name);
  return keyword != m_Keywords->end() ? &keyword->second : nullptr;
}

void RoutingMessageEvaluator::setGetOriginalRefFunction(GetOriginalRefFunction function) {
  // A non-empty std::function serves as the mark that the lookup is set. Passing an empty one
  // leaves it unset, and a later call can still supply the real lookup.
  if (m_GetOriginalRefFunction) throw std::runtime_error("GetOriginalRef function already set.");
  m_GetOriginalRefFunction = std::move(function);
}

void RoutingMessageEvaluator::setGetBatchTypeFunction(GetBatchTypeFunction function) {
  if (m_GetBatchTypeFunction) throw std::runtime_error("GetBatchType function already set.");
  m_GetBatchTypeFunction = std::move(function);
}

std::string RoutingMessageEvaluator::getOriginalRef(const std::string& reference, const std::string& groupId) {
  if (!m_GetOriginalRefFunction) throw std::runtime_error("GetOriginalRef function not set.");
  return m_GetOriginalRefFunction(reference, groupId);
}

std::string RoutingMessageEvaluator::getBatchType(const std::string& groupId, const std::string& table,
                                                  const std::string& issuer) {
  // Checked here so that a missing lookup gives a message naming it, rather than the
  // std::bad_function_call of an empty std::function.
  if (!m_GetBatchTypeFunction) throw std::runtime_error("GetBatchType function not set.");
  return m_GetBatchTypeFunction(groupId, table, issuer);
}

void RoutingMessageEvaluator::setSAAACKMethod(const std::string& name) {
  // The name is parsed before the assignment, so if parsing throws, the previous method stays in
  // force.
  m_SAAACKMethod = CorrelationOptions::ParseSAAACKMethod(name);
}

void RoutingMessageEvaluator::setSwiftACKMethod(const std::string& name) {
  m_SwiftACKMethod = CorrelationOptions::ParseSwiftACKMethod(name);
}

void RoutingMessageEvaluator::setTFDACKMethod(const std::string& name) {
  m_TFDACKMethod = CorrelationOptions::ParseTFDACKMethod(name);
}

void RoutingMessageEvaluator::ReadEvaluators(const std::string& folder) { m_RegisteredPlugins.loadFolder(folder); }

void RoutingMessageEvaluator::EvaluatorsCleanup() { m_RegisteredPlugins.clear(); }

RoutingMessageEvaluator* RoutingMessageEvaluator::getEvaluator(const xercesc::DOMDocument* document) {
  if (!document) return nullptr;
  // Covers the namespace lookup as well as the plug-in's own code. The caller sees null both for a
  // failure and for an unknown document; the trace tells them apart.
  try {
    QIRVO_DEBUG("Evaluating namespace ...");
    const std::string namespaceUri = XmlUtil::getNamespace(document);
    const Plugin* plugin = m_RegisteredPlugins.find(namespaceUri);
    // Null arises in two ways, when no plug-in matches the namespace and when the matching one
    // returns no evaluator. The unique_ptr holds the evaluator so that it is deleted should
    // setNamespace throw.
    if (std::unique_ptr<RoutingMessageEvaluator> evaluator{plugin ? plugin->createEvaluator(document) : nullptr}) {
      // Must happen before fields are read, because keyword XPaths resolve "x:" through this
      // namespace. It replaces whatever the plug-in's constructor may have set.
      evaluator->setNamespace(namespaceUri);
      return evaluator.release();
    }
    QIRVO_DEBUG("No known evaluator matches this payload [" << namespaceUri << "]");
  } catch (const std::exception& error) {
    QIRVO_TRACE("Namespace evaluation failed : [" << error.what() << "]");
  } catch (...) {
    QIRVO_TRACE("Namespace evaluation failed. [unknown exception]");
  }
  return nullptr;
}
