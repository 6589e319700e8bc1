#pragma once

#include <string>
#include <string_view>

namespace Qirvo::Testing {

/// The absolute path of a file of the source tree, such as "qirvo_base/test/data/mt103.txt".
std::string sourcePath(std::string_view relative);
/// The absolute path of something built, such as "bin/qirvo_eventswatcher".
std::string buildPath(std::string_view relative);

/// Every byte of the file. Throws std::runtime_error when it cannot be opened.
std::string readFile(const std::string& path);

}  // namespace Qirvo::Testing
