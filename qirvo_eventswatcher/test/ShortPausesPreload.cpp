#include "ThisThread.h"

namespace {

/// Preloaded into a program, this makes its 30-second pauses last 0.3.
[[gnu::constructor]] void shortenPauses() { Qirvo::Internal::shortenLongWaits(100); }

}  // namespace
