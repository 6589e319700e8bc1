#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace Qirvo {

/// Gathers the entries of a zip archive, already deflated. Unlike an open minizip archive, it can be copied, and an
/// entry that fails leaves it whole. Failures throw ZipError.
class ZipWriter {
 public:
  /// The name may be empty or repeated.
  void add(const std::string& name, std::string_view content);
  /// A complete archive of the entries so far.
  std::string archive() const;

 private:
  struct Entry {
    std::string name;
    std::string deflated;
    std::size_t size;
    unsigned long checksum;
  };

  std::deque<Entry> m_Entries;
  /// The bytes that the entries will take in the archive, and those of its directory.
  std::size_t m_EntriesSize = 0;
  std::size_t m_DirectorySize = 0;
};

}  // namespace Qirvo
