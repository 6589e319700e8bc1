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
constexpr std::size_t ENTRY_HEADERS_SIZE = 30 + 46;
constexpr std::size_t CLOSING_RECORDS_SIZE = 56 + 20 + 22;

const Bytef* bytesOf(std::string_view text) { return reinterpret_cast<const Bytef*>(text.data()); }

std::string deflated(std::string_view content) {
  // Clearing full-sized tables would cost more than deflating a short item.
  const int windowBits = std::clamp(static_cast<int>(std::bit_width(content.size())) + 1, 10, MAX_WBITS);
  const int memoryLevel = windowBits - 7;

  z_stream stream{};
  ZipError::check(
      deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -windowBits, memoryLevel, Z_DEFAULT_STRATEGY));
  const Handle<z_stream, deflateEnd> started{&stream};

  std::string output(deflateBound(&stream, content.size()), '\0');
  stream.next_in = const_cast<Bytef*>(bytesOf(content));
  stream.avail_in = narrow<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = narrow<uInt>(output.size());
  ZipError::check(deflate(&stream, Z_FINISH) == Z_STREAM_END ? Z_OK : Z_BUF_ERROR);
  return output.substr(0, stream.total_out);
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

int abandon(zipFile archive) { return zipClose(archive, nullptr); }

}  // namespace

void ZipWriter::add(const std::string& name, std::string_view content) {
  if (name.size() > std::numeric_limits<std::uint16_t>::max() || name.find('\0') != std::string::npos) {
    throw ZipError{"the entry's name is too long or holds a NUL"};
  }
  m_Entries.push_back({name, deflated(content), content.size(), crc32_z(0, bytesOf(content), content.size())});
}

std::size_t ZipWriter::archiveSize() const {
  std::size_t size = CLOSING_RECORDS_SIZE;
  for (const Entry& entry : m_Entries) size += ENTRY_HEADERS_SIZE + 2 * entry.name.size() + entry.deflated.size();
  return size;
}

std::string ZipWriter::archive() const {
  MemoryFile file;
  file.bytes.reserve(archiveSize());
  zlib_filefunc64_def functions = MemoryFile::functions();
  Handle<void, abandon> zip{zipOpen2_64(&file, APPEND_STATUS_CREATE, nullptr, &functions)};
  ZipError::check(zip ? ZIP_OK : Z_MEM_ERROR);

  const zip_fileinfo info = plainFileOfNow();
  for (const Entry& entry : m_Entries) {
    ZipError::check(zipOpenNewFileInZip4_64(zip.get(), entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                            Z_DEFLATED, Z_DEFAULT_COMPRESSION, ALREADY_DEFLATED, -MAX_WBITS,
                                            DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, MADE_BY_UNIX,
                                            Utf8::isValid(entry.name) ? UTF8_NAME_FLAG : 0, 0));
    ZipError::check(zipWriteInFileInZip(zip.get(), entry.deflated.data(), narrow<unsigned>(entry.deflated.size())));
    ZipError::check(zipCloseFileInZipRaw64(zip.get(), entry.size, entry.checksum));
  }
  ZipError::check(zipClose(zip.release(), nullptr));
  return std::move(file.bytes);
}

}  // namespace Qirvo
