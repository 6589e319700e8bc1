#pragma once

#include <chrono>
#include <thread>

#include "ThisThread.h"

namespace Qirvo::Testing {

/// Polls until the condition holds. False when the deadline passes first.
template <class Condition>
[[nodiscard]] bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds{60}) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
  return true;
}

/// While it lives, the system's long pauses last a fraction of their time: by default 30 seconds take 0.3.
class ShortPauses {
 public:
  explicit ShortPauses(unsigned divisor = 100) { Internal::shortenLongWaits(divisor); }
  ShortPauses(const ShortPauses&) = delete;
  ShortPauses& operator=(const ShortPauses&) = delete;
  ~ShortPauses() { Internal::shortenLongWaits(1); }
};

}  // namespace Qirvo::Testing
