#pragma once

#include <cstddef>
#include <string>

#include "TemporaryFolder.h"

namespace Qirvo::Testing {

/// Where a test or benchmark program runs: the XML parser is initialised, and the working folder is a temporary one,
/// so that trace files and other leavings vanish with it. The program's main function holds the only one.
class Sandbox {
 public:
  Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  ~Sandbox();

  /// Gives the next test a new, empty working folder inside the sandbox, and lets traceText show only what is traced
  /// from now on. A thread's trace file stays in the folder where it wrote its first line, so all of them are kept
  /// until the sandbox goes.
  void beginTest();

 private:
  TemporaryFolder m_Folder;
  unsigned m_Tests = 0;
};

/// All that the threads of this process have written to their trace files since the current test began.
std::string traceText();
/// How often the text occurs in that.
std::size_t timesTraced(const std::string& text);

}  // namespace Qirvo::Testing
