#pragma once

#include <memory>

namespace Qirvo {

template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* handle) const noexcept {
    Free(handle);
  }
};

/// Owns an object of a C library, such as `Handle<BIO, BIO_free_all>`.
template <class T, auto Free>
using Handle = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace Qirvo
