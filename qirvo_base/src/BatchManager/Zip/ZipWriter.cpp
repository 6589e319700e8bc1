#include "BatchManager/Zip/ZipWriter.h"

#include <minizip/zip.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ctime>
#include <limits>

#include "BatchManager/Zip/MemoryFile.h"
#include "BatchManager/Zip/ZipError.h"
#include "Handle.h"
#include "Narrow.h"
#include "Utf8.h"

namespace Qirvo {
namespace {

constexpr uLong MADE_BY_UNIX = 3 << 8 | 20;
constexpr uLong UTF8_NAME_FLAG = 1 << 11;
constexpr uLong PLAIN_FILE = uLong{S_IFREG | 0644} << 16;
constexpr int ALREADY_DEFLATED = 1;
constexpr std::size_t ENTRY_HEADER_SIZE = 30;
constexpr std::size_t DIRECTORY_RECORD_SIZE = 46;
constexpr std::size_t CLOSING_RECORD_SIZE = 22;
constexpr std::size_t ZIP64_RECORDS_SIZE = 56 + 20;
constexpr std::size_t MOST_WITHOUT_ZIP64 = std::numeric_limits<std::uint16_t>::max();

const Bytef* bytesOf(std::string_view text) { return reinterpret_cast<const Bytef*>(text.data()); }

std::string deflated(std::string_view content) {
  // Clearing full-sized tables would cost more than deflating a short item.
  const int windowBits = std::clamp(static_cast<int>(std::bit_width(content.size())) + 1, 10, MAX_WBITS);
  const int memoryLevel = windowBits - 7;

  z_stream stream{};
  ZipError::checkWriting(
      deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -windowBits, memoryLevel, Z_DEFAULT_STRATEGY));
  const Handle<z_stream, deflateEnd> started{&stream};

  // With a small window zlib's bound can fall short of what an item that does not compress takes.
  std::string output(deflateBound(&stream, content.size()), '\0');
  stream.next_in = const_cast<Bytef*>(bytesOf(content));
  stream.avail_in = narrow<uInt>(content.size());
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(output.data()) + stream.total_out;
    stream.avail_out = narrow<uInt>(output.size() - stream.total_out);
    const int result = deflate(&stream, Z_FINISH);
    if (result == Z_STREAM_END) break;
    if (result != Z_BUF_ERROR) ZipError::checkWriting(result);
    output.resize(output.size() + output.size() / 2 + 64);
  }
  output.resize(stream.total_out);
  return output;
}

zip_fileinfo plainFileOfNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);

  zip_fileinfo info{};
  info.tmz_date.tm_year = local.tm_year + 1900;
  info.tmz_date.tm_mon = local.tm_mon;
  info.tmz_date.tm_mday = local.tm_mday;
  info.tmz_date.tm_hour = local.tm_hour;
  info.tmz_date.tm_min = local.tm_min;
  info.tmz_date.tm_sec = local.tm_sec;
  info.external_fa = PLAIN_FILE;
  return info;
}

std::string littleEndian(std::uint64_t number, std::size_t width) {
  std::string bytes;
  for (; bytes.size() < width; number >>= 8) bytes += static_cast<char>(number);
  return bytes;
}

/// The Zip64 closing record and its locator, for an archive on one disk.
std::string zip64Records(std::size_t count, std::size_t directoryOffset, std::size_t directorySize) {
  constexpr int REST_OF_RECORD = 44;
  const std::string version = littleEndian(45, 2);
  const std::string firstDisk = littleEndian(0, 4);
  const std::string record = "PK\6\6" + littleEndian(REST_OF_RECORD, 8) + version + version + firstDisk + firstDisk +
                             littleEndian(count, 8) + littleEndian(count, 8) + littleEndian(directorySize, 8) +
                             littleEndian(directoryOffset, 8);
  return record + "PK\6\7" + firstDisk + littleEndian(directoryOffset + directorySize, 8) + littleEndian(1, 4);
}

int abandon(zipFile archive) { return zipClose(archive, nullptr); }

}  // namespace

void ZipWriter::add(const std::string& name, std::string_view content) {
  if (name.size() > std::numeric_limits<std::uint16_t>::max() || name.find('\0') != std::string::npos) {
    throw ZipError{"the entry's name is too long or holds a NUL"};
  }
  m_Entries.push_back({name, deflated(content), content.size(), crc32_z(0, bytesOf(content), content.size())});
  m_EntriesSize += ENTRY_HEADER_SIZE + name.size() + m_Entries.back().deflated.size();
  m_DirectorySize += DIRECTORY_RECORD_SIZE + name.size();
}

std::string ZipWriter::archive() const {
  const std::size_t directoryEnd = m_EntriesSize + m_DirectorySize;
  MemoryFile file;
  file.bytes.reserve(directoryEnd + ZIP64_RECORDS_SIZE + CLOSING_RECORD_SIZE);
  zlib_filefunc64_def functions = MemoryFile::functions();
  Handle<void, abandon> zip{zipOpen2_64(&file, APPEND_STATUS_CREATE, nullptr, &functions)};
  ZipError::checkWriting(zip ? ZIP_OK : Z_MEM_ERROR);

  const zip_fileinfo info = plainFileOfNow();
  for (const Entry& entry : m_Entries) {
    ZipError::checkWriting(zipOpenNewFileInZip4_64(zip.get(), entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                                   nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, ALREADY_DEFLATED,
                                                   -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                                   MADE_BY_UNIX, Utf8::isValid(entry.name) ? UTF8_NAME_FLAG : 0, 0));
    ZipError::checkWriting(
        zipWriteInFileInZip(zip.get(), entry.deflated.data(), narrow<unsigned>(entry.deflated.size())));
    ZipError::checkWriting(zipCloseFileInZipRaw64(zip.get(), entry.size, entry.checksum));
  }
  ZipError::checkWriting(zipClose(zip.release(), nullptr));

  // minizip 1.1 lets the count stop at 65,535, and other programs then take the archive for damaged.
  if (m_Entries.size() > MOST_WITHOUT_ZIP64 && file.bytes.size() == directoryEnd + CLOSING_RECORD_SIZE) {
    file.bytes.insert(directoryEnd, zip64Records(m_Entries.size(), m_EntriesSize, m_DirectorySize));
  }
  return std::move(file.bytes);
}

}  // namespace Qirvo
