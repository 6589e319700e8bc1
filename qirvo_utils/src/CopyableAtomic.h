#pragma once

#include <atomic>

namespace Qirvo {

/// An atomic member that leaves its class copyable. A copy takes the value of that moment.
template <class T>
struct CopyableAtomic : std::atomic<T> {
  CopyableAtomic(T value = T{}) : std::atomic<T>(value) {}
  CopyableAtomic(const CopyableAtomic& other) : std::atomic<T>(other.load()) {}
  ~CopyableAtomic() = default;

  CopyableAtomic& operator=(T value) {
    this->store(value);
    return *this;
  }
  CopyableAtomic& operator=(const CopyableAtomic& other) {
    if (this != &other) this->store(other.load());
    return *this;
  }
};

}  // namespace Qirvo
