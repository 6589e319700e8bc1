// A plug-in that misbehaves as the name of its file, or the namespace of a document, tells it to.

#include <dlfcn.h>

#include <stdexcept>

#include "Routing/Plugin.h"
#include "Trace.h"
#include "XmlUtil.h"

namespace {

/// Its code lives in this library, and is still needed after the registry has released it.
struct OwnFailure : std::exception {
  const char* what() const noexcept override { return "the plug-in's own failure"; }
};

class ScriptedPlugin : public Plugin {
 public:
  ScriptedPlugin() : Plugin("Scripted", "2.5") {}
  ~ScriptedPlugin() override { QIRVO_DEBUG("Scripted plug-in destroyed"); }

  bool acceptsNamespace(const std::string& namespaceUri) const override {
    return namespaceUri.starts_with("urn:scripted:");
  }
  RoutingMessageEvaluator* createEvaluator(const xercesc::DOMDocument* document) const override {
    const std::string script = Qirvo::XmlUtil::getNamespace(document);
    if (script.ends_with("exception")) throw OwnFailure{};
    if (script.ends_with("number")) throw 42;
    return nullptr;
  }
};

std::string ownPath() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&ownPath), &info);
  return info.dli_fname;
}

}  // namespace

Plugin* getPluginInfo() {
  if (ownPath().ends_with("throwing.so")) throw OwnFailure{};
  return ownPath().ends_with("null.so") ? nullptr : new ScriptedPlugin;
}
