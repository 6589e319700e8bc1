#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

namespace Qirvo {

/// An open file that is read through a sliding window and written at its end. Failures throw std::runtime_error.
class FlatFile {
 public:
  /// The mode is made of the MODE_ bits of BatchStorageBase.
  FlatFile(std::string path, int mode);

  /// The next bytes, fewer than asked for only at the end of the file. Valid until the next call.
  std::string_view peek(std::size_t count);
  /// Passes over bytes that peek has shown.
  void skip(std::size_t count) { m_Index += count; }
  /// How many bytes were passed over since the file was opened.
  std::size_t position() const { return m_Dropped + m_Index; }

  /// Writes and flushes.
  void append(std::string_view bytes);

 private:
  void readMore();
  [[noreturn]] void fail(const char* action) const;

  std::string m_Path;
  bool m_IsReadable;
  bool m_IsAtEnd = false;
  std::fstream m_Stream;
  std::string m_Window;
  std::size_t m_Index = 0;
  std::size_t m_Dropped = 0;
};

}  // namespace Qirvo
