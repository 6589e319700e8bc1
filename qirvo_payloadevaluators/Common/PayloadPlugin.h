#pragma once

#include <algorithm>
#include <string>

#include "Routing/Plugin.h"

/// A plug-in that makes an Evaluator for every document in one of the Evaluator::NAMESPACES.
template <class Evaluator>
class PayloadPlugin : public Plugin {
 public:
  explicit PayloadPlugin(const char* name) : Plugin(name, "0.1") {}

  bool acceptsNamespace(const std::string& namespaceUri) const override {
    return std::ranges::count(Evaluator::NAMESPACES, namespaceUri) > 0;
  }
  RoutingMessageEvaluator* createEvaluator(const xercesc::DOMDocument* document) const override {
    return new Evaluator(document);
  }
};
