#include "Sandbox.h"

#include <filesystem>
#include <xercesc/util/PlatformUtils.hpp>

#include "Files.h"
#include "LogManager.h"

namespace Qirvo::Testing {

// The XML parser is never terminated: other static objects may still hold its documents at exit.
Sandbox::Sandbox() {
  std::filesystem::current_path(m_Folder.path());
  xercesc::XMLPlatformUtils::Initialize();
}

Sandbox::~Sandbox() { LogManager::Terminate(); }

std::string traceText() {
  std::string text;
  for (const auto& file : std::filesystem::directory_iterator{"."}) {
    if (file.path().extension() == ".log") text += readFile(file.path());
  }
  return text;
}

std::size_t timesTraced(const std::string& text) {
  const std::string trace = traceText();
  std::size_t count = 0;
  for (auto at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++count;
  return count;
}

}  // namespace Qirvo::Testing
