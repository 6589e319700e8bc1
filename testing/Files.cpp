/*
 * Builds absolute paths from two folders fixed at compile time, and reads whole files in binary
 * mode, so that their bytes arrive unchanged.
 */
#include "Files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Qirvo::Testing {

std::string sourcePath(std::string_view relative) { return QIRVO_SOURCE_FOLDER "/" + std::string{relative}; }

std::string buildPath(std::string_view relative) { return QIRVO_BUILD_FOLDER "/" + std::string{relative}; }

std::string readFile(const std::string& path) {
  const std::ifstream file{path, std::ios::binary};
  if (!file) throw std::runtime_error("Cannot open " + path);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace Qirvo::Testing
