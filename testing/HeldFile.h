#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Files.h"
#include "Waiting.h"

namespace Qirvo::Testing {

/// Another process that holds an existing file in one of the ways of the program file_holder, from the moment that
/// this returns until it is destroyed: "locks" with a count, "churn" or "map".
class HeldFile {
 public:
  HeldFile(const std::string& how, const std::string& path, const std::string& count = "")
      : m_Process{{.arguments = arguments(how, path, count)}} {
    if (!eventually([this] { return m_Process.output() == "ready\n" || !m_Process.isRunning(); }) ||
        m_Process.output() != "ready\n") {
      throw std::runtime_error("file_holder " + how + " failed: " + m_Process.errors());
    }
  }

 private:
  static std::vector<std::string> arguments(const std::string& how, const std::string& path, const std::string& count) {
    std::vector<std::string> all{buildPath("bin/file_holder"), how, path};
    if (!count.empty()) all.push_back(count);
    return all;
  }

  ChildProcess m_Process;
};

}  // namespace Qirvo::Testing
