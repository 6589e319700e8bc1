/*
 * Times one debug trace line against a plain write() of the same bytes and lets the trace take at
 * most 1.5 times as long.
 */
#include <fcntl.h>
#include <unistd.h>

#include "Comparison.h"
#include "Sandbox.h"
#include "ScopeExit.h"
#include "Trace.h"

namespace Qirvo::Bench {

void runComparisons() {
  const std::string queue = "PAYMENTS.INCOMING";
  const auto trace = [&] { QIRVO_DEBUG("Opening queue [" << queue << "]"); };
  FileOutputter::setTerminated(false);
  trace();
  // The trace above has to run first, since its text supplies these bytes.
  const std::string line = Testing::traceText();

  const int file = creat("bare", 0600);
  const ScopeExit closeFile{[file] { close(file); }};
  const auto bare = [&] { benchmark::DoNotOptimize(write(file, line.data(), line.size())); };

  compare("trace line / bare write of the same bytes", trace, bare, atMost(1.5), {.tracing = true});
}

}  // namespace Qirvo::Bench
