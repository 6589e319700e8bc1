#include "BatchManager/Zip/MemoryFile.h"

#include <exception>

namespace Qirvo {
namespace {

MemoryFile& fileOf(void* stream) { return *static_cast<MemoryFile*>(stream); }

void* open(void* /*opaque*/, const void* file, int /*mode*/) { return const_cast<void*>(file); }

uLong read(void* /*opaque*/, void* stream, void* target, uLong size) {
  MemoryFile& file = fileOf(stream);
  const std::size_t count = file.bytes.copy(static_cast<char*>(target), size, file.position);
  file.position += count;
  return count;
}

uLong write(void* /*opaque*/, void* stream, const void* source, uLong size) {
  MemoryFile& file = fileOf(stream);
  try {
    file.bytes.replace(file.position, size, static_cast<const char*>(source), size);
  } catch (const std::exception&) {
    return 0;  // an exception must not unwind the C library
  }
  file.position += size;
  return size;
}

ZPOS64_T tell(void* /*opaque*/, void* stream) { return fileOf(stream).position; }

long seek(void* /*opaque*/, void* stream, ZPOS64_T offset, int origin) {
  MemoryFile& file = fileOf(stream);
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) offset += file.position;
  if (origin == ZLIB_FILEFUNC_SEEK_END) offset += file.bytes.size();
  if (offset > file.bytes.size()) return -1;
  file.position = offset;
  return 0;
}

int close(void* /*opaque*/, void* /*stream*/) { return 0; }

// Asked only after a short read. Told of no error, minizip would read the missing bytes as zeros.
int hasFailed(void* /*opaque*/, void* /*stream*/) { return 1; }

}  // namespace

zlib_filefunc64_def MemoryFile::functions() { return {open, read, write, tell, seek, close, hasFailed, nullptr}; }

}  // namespace Qirvo
