#include "Collaboration.h"

#include <pthread.h>

#include <atomic>
#include <boost/crc.hpp>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "Platform.h"
#include "Process.h"
#include "TimeUtil.h"
#include "TraceLog.h"

namespace Qirvo {
namespace {

[[maybe_unused]] const bool announced = announceThreadKeys("collaboration");

std::atomic<unsigned int> guidCounter{0};
std::atomic<std::uint64_t> messageCounter{0};

struct ThreadHashes {
  unsigned thread;
  unsigned machine;
  unsigned threadAndProcess;
};

ThreadHashes hashThisThread() {
  boost::crc_16_type crc;
  const auto continueWith = [&crc](std::uint64_t number) -> unsigned {
    for (int shift = 0; shift < 32; shift += 8) crc.process_byte(static_cast<unsigned char>(number >> shift));
    return crc.checksum();
  };
  return {continueWith(pthread_self()), Platform::GetUIDHash(), continueWith(Process::GetPID())};
}

}  // namespace

std::string Collaboration::GenerateGuid() {
  thread_local const ThreadHashes hashes = hashThisThread();
  char guid[48];
  std::snprintf(guid, sizeof guid, "%08x-%04x%04x-%04x%04x", static_cast<unsigned>(std::time(nullptr)), hashes.thread,
                hashes.machine, hashes.threadAndProcess, ++guidCounter & 0xFFFF);
  return guid;
}

std::string Collaboration::GenerateMsgID() {
  char counter[8];
  std::snprintf(counter, sizeof counter, "%06u", static_cast<unsigned>(messageCounter++ % 1'000'000));
  return TimeUtil::Get("%H%M%S", 6) + counter;
}

void Collaboration::setGuidSeed(unsigned int seed) { guidCounter = seed; }

}  // namespace Qirvo
