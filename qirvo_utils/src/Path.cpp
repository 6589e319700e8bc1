#include "Path.h"

namespace Qirvo {

std::string Path::Combine(const std::string& folder, const std::string& name) {
  return folder.ends_with(PATH_SEPARATOR) ? folder + name : folder + PATH_SEPARATOR + name;
}

std::string Path::GetFilename(const std::string& path) {
  const std::size_t separator = path.rfind(PATH_SEPARATOR);
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace Qirvo
