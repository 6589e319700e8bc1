/*
 * Collects name and value pairs in one map for the whole process and writes them to the trace on
 * request. Dumping leaves the pairs in place until they are cleared.
 */
#include "DumpContext.h"

#include <map>

#include "Secrets.h"
#include "Trace.h"

namespace Qirvo {
namespace {

std::map<std::string, std::string> context;

}  // namespace

// emplace leaves an existing entry alone: after adding 1 and then 2 under one name, the map still
// holds 1.
void DumpContext::Add(const std::string& name, const std::string& value) { context.emplace(name, value); }

void DumpContext::Dump() {
  QIRVO_TRACE("----------- Dump of context info begin ---------- ");
  for (const auto& [name, value] : context)
    QIRVO_TRACE("\t[" << name << "] = [" << Secrets::Masked(name, value) << "]");
  QIRVO_TRACE("------------ Dump of context info end ---------- ");
}

void DumpContext::Clear() { context.clear(); }

}  // namespace Qirvo
