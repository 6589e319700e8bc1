#pragma once

#include <string>
#include <utility>
#include <xercesc/dom/DOMDocument.hpp>

#include "BaseExport.h"

class RoutingMessageEvaluator;

/// What a plug-in library hands to the registry: it makes the evaluators for one family of documents.
/// Any number of threads use it at once.
class QIRVO_BASE_API Plugin {
 public:
  Plugin(std::string name, std::string version) : m_Name(std::move(name)), m_Version(std::move(version)) {}
  virtual ~Plugin() = default;

  /// Whether this plug-in evaluates documents whose document element is in that namespace.
  virtual bool acceptsNamespace(const std::string& namespaceUri) const = 0;
  /// The caller owns the evaluator, which learns its namespace only after it was made.
  virtual RoutingMessageEvaluator* createEvaluator(const xercesc::DOMDocument* document) const = 0;

  const std::string m_Name;
  const std::string m_Version;
};

/// Each plug-in library defines this, as its only export. The registry owns the new object.
extern "C" [[gnu::visibility("default")]] Plugin* getPluginInfo();
