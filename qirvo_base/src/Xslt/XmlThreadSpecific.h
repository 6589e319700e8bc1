#pragma once

#include "ThreadSpecific.h"
#include "Xslt/XmlLibraries.h"

namespace Qirvo {

/// A ThreadSpecific for a T that holds objects of the XML libraries, which it starts if need be. Declare it static.
template <class T>
class XmlThreadSpecific {
 public:
  T& get() {
    XmlLibraries::Initialize();
    return m_Values.get();
  }

 private:
  struct Deleter {
    // A thread can outlive the libraries, and then their objects can no longer be destroyed.
    void operator()(T* value) const {
      if (XmlLibraries::isInitialized()) delete value;
    }
  };

  ThreadSpecific<T, Deleter> m_Values;
};

}  // namespace Qirvo
