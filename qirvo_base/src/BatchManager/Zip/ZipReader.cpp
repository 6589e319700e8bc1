#include "BatchManager/Zip/ZipReader.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "BatchManager/Zip/ZipError.h"
#include "Narrow.h"

namespace Qirvo {
namespace {

constexpr uLong ENCRYPTED_FLAG = 1;
constexpr ZPOS64_T FIXED_RECORD_SIZE = 46;
constexpr ZPOS64_T SEE_ZIP64_FIELD = 0xFFFFFFFF;
constexpr std::uint64_t ZIP64_FIELD_ID = 1;

// Nothing but the closing record, with its counts, sizes and offsets all zero. minizip will not open that.
bool isEmptyArchive(std::string_view bytes) {
  return bytes.size() == 22 && bytes.starts_with("PK\5\6") && bytes.find_first_not_of('\0', 4) == std::string::npos;
}

std::uint64_t takeNumber(std::string_view& bytes, std::size_t width) {
  ZipError::check(bytes.size() >= width ? UNZ_OK : UNZ_BADZIPFILE);
  std::uint64_t number = 0;
  for (std::size_t byte = width; byte-- > 0;) number = number << 8 | static_cast<unsigned char>(bytes[byte]);
  bytes.remove_prefix(width);
  return number;
}

// minizip 1.1 overlooks this field where a long has 64 bits.
std::uint64_t zip64Size(std::string_view extraFields) {
  while (true) {
    const std::uint64_t id = takeNumber(extraFields, 2);
    const std::size_t length = takeNumber(extraFields, 2);
    if (id == ZIP64_FIELD_ID) return takeNumber(extraFields, 8);
    extraFields.remove_prefix(std::min(length, extraFields.size()));
  }
}

}  // namespace

ZipReader::ZipReader(std::string archive) : m_File{std::move(archive)} {
  if (isEmptyArchive(m_File.bytes)) return;
  zlib_filefunc64_def functions = MemoryFile::functions();
  m_Archive.reset(unzOpen2_64(&m_File, &functions));
  ZipError::check(m_Archive ? UNZ_OK : UNZ_BADZIPFILE);
  readDirectory();
}

void ZipReader::readDirectory() {
  unz_global_info64 directory{};
  ZipError::check(unzGetGlobalInfo64(m_Archive.get(), &directory));
  // Some writers let the count wrap or stop at 65,535, so it is only the least that must be found.
  ZPOS64_T offset = unzGetOffset64(m_Archive.get());
  while (unzSetOffset64(m_Archive.get(), offset) == UNZ_OK) offset = readRecord(offset);
  ZipError::check(count() >= directory.number_entry ? UNZ_OK : UNZ_BADZIPFILE);
}

ZPOS64_T ZipReader::readRecord(ZPOS64_T offset) {
  unz_file_info64 info{};
  ZipError::check(unzGetCurrentFileInfo64(m_Archive.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0));
  std::string name(info.size_filename, '\0');
  std::string extra(info.size_file_extra, '\0');
  ZipError::check(unzGetCurrentFileInfo64(m_Archive.get(), nullptr, name.data(), name.size(), extra.data(),
                                          extra.size(), nullptr, 0));

  const std::uint64_t size = info.uncompressed_size == SEE_ZIP64_FIELD ? zip64Size(extra) : info.uncompressed_size;
  m_Entries.push_back({std::move(name), size, info.crc, (info.flag & ENCRYPTED_FLAG) != 0, offset});
  return offset + FIXED_RECORD_SIZE + info.size_filename + info.size_file_extra + info.size_file_comment;
}

void ZipReader::extract(std::size_t index, ManagedBuffer& target) const {
  const Entry& entry = m_Entries.at(index);
  if (entry.encrypted) throw ZipError{"the entry is encrypted"};
  if (entry.size > target.max_size()) {
    throw ZipError{"the entry is larger than " + std::to_string(target.max_size()) + " bytes"};
  }
  target.allocate(entry.size);

  const std::lock_guard lock{m_Mutex};
  ZipError::check(unzSetOffset64(m_Archive.get(), entry.offset));
  ZipError::check(unzOpenCurrentFile(m_Archive.get()));
  const int inflated = unzReadCurrentFile(m_Archive.get(), target.buffer(), narrow<unsigned>(target.size()));
  unzCloseCurrentFile(m_Archive.get());
  ZipError::check(inflated);
  // minizip compares the checksum only when it has got the very size that it expected.
  ZipError::check(std::cmp_equal(inflated, entry.size) ? UNZ_OK : UNZ_BADZIPFILE);
  ZipError::check(crc32_z(0, target.buffer(), target.size()) == entry.checksum ? UNZ_OK : UNZ_CRCERROR);
}

}  // namespace Qirvo
