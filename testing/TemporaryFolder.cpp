/*
 * Creates a uniquely named folder under the system's temporary directory, writes files into it,
 * and removes it on destruction.
 */
#include "TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "StringUtil.h"

namespace Qirvo::Testing {

TemporaryFolder::TemporaryFolder() : m_Path(std::filesystem::temp_directory_path() / "qirvo-XXXXXX") {
  // mkdtemp overwrites the six X's in place, so m_Path then holds the real name.
  if (!mkdtemp(m_Path.data())) throw std::system_error(errno, std::generic_category(), m_Path);
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code, remove_all reports failure without throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_Path, ignored);
}

std::string TemporaryFolder::write(std::string_view name, std::string_view content) const {
  std::string file = *this / name;
  // A name such as "a/b.xml" gets its subfolder "a" first.
  std::filesystem::create_directories(std::filesystem::path{file}.parent_path());
  StringUtil::SerializeToFile(file, content);
  return file;
}

}  // namespace Qirvo::Testing
