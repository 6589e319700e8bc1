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
  ~Sandbox();

 private:
  TemporaryFolder m_Folder;
};

/// All that the threads of this process have written to their trace files so far.
std::string traceText();
/// How often the text occurs in that.
std::size_t timesTraced(const std::string& text);

}  // namespace Qirvo::Testing
