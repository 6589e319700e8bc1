/*
 * Gives libFuzzer its entry point, which hands each input to fuzz.
 */
#include <cstdint>
#include <xercesc/util/PlatformUtils.hpp>

#include "FileOutputter.h"
#include "Fuzzer.h"

extern "C" [[gnu::visibility("default")]] int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The initialiser of a static runs once, so the setup precedes the first input and is not
  // repeated.
  [[maybe_unused]] static const bool ready = [] {
    xercesc::XMLPlatformUtils::Initialize();
    Qirvo::FileOutputter::setTerminated(true);
    return true;
  }();
  Qirvo::fuzz({reinterpret_cast<const char*>(data), size});
  return 0;
}
