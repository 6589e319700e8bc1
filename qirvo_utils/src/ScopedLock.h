#pragma once

#include <mutex>

namespace Qirvo {

/// Gives access to an object for as long as it holds the mutex that guards it. Can be waited on with a
/// std::condition_variable_any.
template <class T>
class ScopedLock : public std::unique_lock<std::mutex> {
 public:
  ScopedLock(T* object, std::mutex* guard) : std::unique_lock<std::mutex>(*guard), m_Object(object) {}

  T& operator*() const { return *m_Object; }
  T* operator->() const { return m_Object; }

 private:
  T* m_Object;
};

}  // namespace Qirvo
