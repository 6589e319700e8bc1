#pragma once

#include <string>
#include <string_view>

namespace Qirvo::Testing {

/// A new, empty folder, removed with all it holds when this object is destroyed.
class TemporaryFolder {
 public:
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::string& path() const { return m_Path; }
  std::string operator/(std::string_view name) const { return m_Path + "/" + std::string{name}; }

  /// Writes a file in the folder and returns its path.
  std::string write(std::string_view name, std::string_view content) const;

 private:
  std::string m_Path;
};

}  // namespace Qirvo::Testing
