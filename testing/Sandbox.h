#pragma once

#include <cstddef>
#include <string>

#include "TemporaryFolder.h"

namespace Qirvo::Testing {

/// Where a test or benchmark program runs: the XML parser is initialised, and the working folder is a temporary one,
/// so that trace files and other leavings vanish with it. The temporary folders and the ODBC data sources of the
/// program, and of every program that it starts, are made inside it too: nothing is left outside by a new run of the
/// program, which ends without cleaning up, and no test reaches the user's own data sources. The program's main
/// function holds the only one.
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
  /// Where the working folders are, apart from the temporary ones.
  std::string m_Work = m_Folder / "work";
  unsigned m_Tests = 0;
};

/// All that the threads of this process have written to their trace files since the current test began.
std::string traceText();
/// How often the text occurs in that.
std::size_t timesTraced(const std::string& text);

}  // namespace Qirvo::Testing
