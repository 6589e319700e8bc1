#pragma once

#include <pthread.h>

#include <memory>
#include <system_error>

namespace Qirvo {

/// One T for each thread, made on first use and destroyed when that thread ends. Declare it static.
///
/// Unlike a thread_local, the main thread's value is not destroyed when the process exits. So it stays usable from
/// static destructors, and its own destructor never runs after the libraries it needs were terminated.
template <class T, class Deleter = std::default_delete<T>>
class ThreadSpecific {
 public:
  ThreadSpecific() {
    if (const int error = pthread_key_create(&m_Key, [](void* value) { Deleter{}(static_cast<T*>(value)); })) {
      throw std::system_error(error, std::generic_category(), "Unable to create thread key");
    }
  }
  ThreadSpecific(const ThreadSpecific&) = delete;
  ThreadSpecific& operator=(const ThreadSpecific&) = delete;

  T& get() {
    if (T* value = find()) return *value;
    Owner value{new T{}};
    if (const int error = pthread_setspecific(m_Key, value.get())) {
      throw std::system_error(error, std::generic_category(), "Unable to set thread specific value");
    }
    return *value.release();
  }

  /// Null when the calling thread has no value yet.
  T* find() const { return static_cast<T*>(pthread_getspecific(m_Key)); }

  /// Destroys the calling thread's value now.
  void reset() {
    const Owner value{find()};
    pthread_setspecific(m_Key, nullptr);
  }

 private:
  using Owner = std::unique_ptr<T, Deleter>;

  pthread_key_t m_Key{};
};

}  // namespace Qirvo
