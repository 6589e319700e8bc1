/*
 * Builds identifiers from the time, counters and hashes of where the code runs. Each thread
 * computes its hashes once, while all threads share the GUID clock and counter under a mutex;
 * message identifiers need just an atomic counter.
 */
#include "Collaboration.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <boost/crc.hpp>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

#include "Platform.h"
#include "Process.h"
#include "TimeUtil.h"
#include "TraceLog.h"

namespace Qirvo {
namespace {

[[maybe_unused]] const bool announced = announceThreadKeys("collaboration");

std::mutex guidMutex;
unsigned int guidCounter = 0;
std::uint64_t guidClock = 0;  // in 65,536ths of a second
std::atomic<std::uint64_t> messageCounter{0};

struct ThreadHashes {
  unsigned thread;
  unsigned machine;
  unsigned threadAndProcess;
};

ThreadHashes hashThisThread() {
  boost::crc_16_type crc;
  const auto continueWith = [&crc](std::uint64_t number) -> unsigned {
    // Takes the low 32 bits of the number and ignores the rest.
    for (int shift = 0; shift < 32; shift += 8) crc.process_byte(static_cast<unsigned char>(number >> shift));
    return crc.checksum();
  };
  // The checksum runs on from one call to the next, so the last value covers thread and process.
  // Braces guarantee the order from left to right that this needs.
  return {continueWith(pthread_self()), Platform::GetUIDHash(), continueWith(Process::GetPID())};
}

// A second has room for 65,536 counters. Whoever needs more borrows the next second instead of repeating one.
std::pair<unsigned, unsigned> nextSecondAndCounter() {
  const auto now = static_cast<std::uint64_t>(std::time(nullptr));
  const std::lock_guard lock{guidMutex};
  // The clock rises with every call, so a system time that is set back does not bring back an
  // earlier second.
  guidClock = std::max(now << 16, guidClock + 1);
  return {static_cast<unsigned>(guidClock >> 16), ++guidCounter & 0xFFFF};
}

}  // namespace

std::string Collaboration::GenerateGuid() {
  thread_local const ThreadHashes hashes = hashThisThread();
  const auto [second, counter] = nextSecondAndCounter();
  char guid[48];
  std::snprintf(guid, sizeof guid, "%08x-%04x%04x-%04x%04x", second, hashes.thread, hashes.machine,
                hashes.threadAndProcess, counter);
  return guid;
}

std::string Collaboration::GenerateMsgID() {
  char counter[8];
  // Starts again at 000000 after 999999.
  std::snprintf(counter, sizeof counter, "%06u", static_cast<unsigned>(messageCounter++ % 1'000'000));
  return TimeUtil::Get("%H%M%S", 6) + counter;
}

void Collaboration::setGuidSeed(unsigned int seed) {
  const std::lock_guard lock{guidMutex};
  guidCounter = seed;
}

}  // namespace Qirvo
