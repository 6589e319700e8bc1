#include "TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

#include "Handle.h"

namespace Qirvo {

std::string demangle(const std::type_info& type) {
  const Handle<char, std::free> name{abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr)};
  return name ? name.get() : type.name();
}

}  // namespace Qirvo
