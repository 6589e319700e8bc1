#pragma once

#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "BatchManager/Zip/MemoryFile.h"
#include "Handle.h"
#include "ManagedBuffer.h"

namespace Qirvo {

/// The entries of a zip archive from outside, in any order. Failures throw ZipError.
/// Thread-safe, so that the copies of a storage can share one.
class ZipReader {
 public:
  /// Reads the archive's directory.
  explicit ZipReader(std::string archive);

  std::size_t count() const { return m_Entries.size(); }
  const std::string& name(std::size_t index) const { return m_Entries.at(index).name; }

  /// Inflates the entry into the buffer and checks it. One above the buffer's maximum size is refused untouched.
  void extract(std::size_t index, ManagedBuffer& target) const;

 private:
  struct Entry {
    std::string name;
    std::uint64_t size;
    uLong checksum;
    bool encrypted;
    ZPOS64_T offset;  ///< of its record in the directory
  };

  void readDirectory();
  /// Returns where the next record starts.
  ZPOS64_T readRecord(ZPOS64_T offset);

  mutable std::mutex m_Mutex;
  MemoryFile m_File;
  Handle<void, unzClose> m_Archive;
  std::vector<Entry> m_Entries;
};

}  // namespace Qirvo
