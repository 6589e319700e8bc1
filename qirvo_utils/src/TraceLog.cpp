#include "TraceLog.h"

#include <cstdio>

#include "ThisThread.h"

namespace Qirvo {

void writeToStandardError(std::string_view text) noexcept {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool announceThreadKeys(const char* subject) {
  std::printf("Thread [%s] creating %s keys...\n", ThisThread::Id().c_str(), subject);
  return std::fflush(stdout) == 0;
}

}  // namespace Qirvo
