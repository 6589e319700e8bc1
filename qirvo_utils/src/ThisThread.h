#pragma once

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

#include "UtilsExport.h"

namespace Qirvo {

/// The calling thread: who it is, whether it was told to stop, and how it pauses.
class QIRVO_UTILS_API ThisThread {
 public:
  /// While it lives, a stop requested through the token counts as a request to the calling thread.
  /// Every WorkerThread has one; other threads can only be told to stop if they make their own.
  class QIRVO_UTILS_API StopScope {
   public:
    explicit StopScope(std::stop_token token);
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;
    ~StopScope();

   private:
    std::stop_token m_Token;
    const std::stop_token* m_Outer;
  };

  /// The thread's handle, printed as a pointer. A later thread may get the same handle.
  static std::string Id();
  /// A number that no other thread of this process has or had.
  static std::uint64_t Serial();

  static std::stop_token StopToken();
  static bool StopRequested();

  /// Sleeps for the duration, but wakes at once when the thread is told to stop, and then returns false.
  static bool Pause(std::chrono::milliseconds duration);
};

namespace Internal {

/// For tests: divides every long wait of the process (a second or more) by this number; 1 restores them.
QIRVO_UTILS_API void shortenLongWaits(unsigned divisor);

/// How long a wait of this nominal length really lasts. ThisThread::Pause applies it by itself.
QIRVO_UTILS_API std::chrono::milliseconds waitLength(std::chrono::milliseconds nominal);

}  // namespace Internal
}  // namespace Qirvo
