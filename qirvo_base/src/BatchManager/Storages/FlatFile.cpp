#include "BatchManager/Storages/FlatFile.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "BatchManager/Storages/BatchStorageBase.h"
#include "TraceAndThrow.h"

namespace Qirvo {
namespace {

constexpr std::streamsize READ_SIZE = 65536;

constexpr std::pair<int, std::ios::openmode> STREAM_MODES[] = {
    {BatchStorageBase::MODE_READ, std::ios::in},        {BatchStorageBase::MODE_WRITE, std::ios::out},
    {BatchStorageBase::MODE_AT_END, std::ios::ate},     {BatchStorageBase::MODE_APPEND, std::ios::app},
    {BatchStorageBase::MODE_TRUNCATE, std::ios::trunc}, {BatchStorageBase::MODE_BINARY, std::ios::binary}};

std::ios::openmode streamMode(int mode) {
  std::ios::openmode translated{};
  for (const auto& [bit, streamBit] : STREAM_MODES) {
    if (mode & bit) translated |= streamBit;
  }
  return translated;
}

}  // namespace

FlatFile::FlatFile(std::string path, int mode)
    : m_Path(std::move(path)), m_IsReadable((mode & BatchStorageBase::MODE_READ) != 0) {
  // Unbuffered, so that the bytes of a failed write do not follow later.
  m_Stream.rdbuf()->pubsetbuf(nullptr, 0);
  // The stream refuses a contradictory mode without asking the system.
  errno = EINVAL;
  m_Stream.open(m_Path, streamMode(mode));
  if (!m_Stream) fail("open source");
}

std::string_view FlatFile::peek(std::size_t count) {
  while (m_Window.size() - m_Index < count && !m_IsAtEnd) readMore();
  return std::string_view{m_Window}.substr(m_Index, count);
}

void FlatFile::readMore() {
  if (m_Index > m_Window.size() / 2) {
    m_Window.erase(0, m_Index);
    m_Dropped += std::exchange(m_Index, 0);
  }
  const std::size_t kept = m_Window.size();
  m_Window.resize(kept + READ_SIZE);
  m_Stream.read(m_Window.data() + kept, READ_SIZE);
  m_Window.resize(kept + static_cast<std::size_t>(m_Stream.gcount()));
  if (m_Stream.bad()) fail("read source");
  m_IsAtEnd = m_Stream.eof();
  m_Stream.clear();
}

// The stream stays failed after a failed write, so no later item can land behind the gap.
void FlatFile::append(std::string_view bytes) {
  const std::streampos readPosition = m_IsReadable ? m_Stream.tellg() : std::streampos{};
  if (m_IsReadable) m_Stream.seekp(0, std::ios::end);
  errno = EBADF;
  m_Stream << bytes << std::flush;
  if (!m_Stream) fail("write batch");
  if (m_IsReadable) m_Stream.seekg(readPosition);
}

void FlatFile::fail(const char* action) const {
  const std::error_code error{errno, std::generic_category()};
  QIRVO_TRACE_AND_THROW(std::string{"Can't "} + action + " file [" + m_Path +
                        "]. Error code : " + std::to_string(error.value()) + " [" + error.message() + "]");
}

}  // namespace Qirvo
