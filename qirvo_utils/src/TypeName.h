#pragma once

#include <string>
#include <typeinfo>

#include "UtilsExport.h"

namespace Qirvo {

/// The type's name as it is written in source code.
QIRVO_UTILS_API std::string demangle(const std::type_info& type);

/// The name of the object's run-time type.
template <class T>
std::string typeName(const T& object) {
  return demangle(typeid(object));
}

}  // namespace Qirvo
