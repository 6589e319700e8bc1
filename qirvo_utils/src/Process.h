#pragma once

#include <unistd.h>

namespace Qirvo {

class Process {
 public:
  static long GetPID() { return getpid(); }
};

}  // namespace Qirvo
