/*
 * Tests the zip storage in two ways: it reads the input as an archive, which may be refused, and
 * it writes the input as an entry that must come back unchanged.
 */
#include <cstdlib>
#include <stdexcept>

#include "BatchManager/Storages/BatchZipArchiveStorage.h"
#include "Batches.h"
#include "Fuzzer.h"

namespace Qirvo {
namespace {

// Entries may overlap, so a small archive can hold a great deal.
constexpr int MOST_ENTRIES = 16;

void readUntrusted(std::string_view archive) {
  try {
    BatchZipArchiveStorage storage;
    Testing::openArchive(storage, archive);
    storage.setDequeFirst(".xml");
    // The work is done by dequeue in the condition. The count is tested first, so that no entry
    // beyond the limit is unpacked.
    while (storage.getCrtSequence() <= MOST_ENTRIES && !storage.dequeue().isLast()) {
    }
  } catch (const std::runtime_error&) {
  }
}

void writeAndReadBack(const std::string& bytes) {
  // The name ends at the first zero byte or after 32 bytes, whichever comes first. Without a zero
  // byte, find gives npos and the first substr keeps everything.
  const std::string name = bytes.substr(0, bytes.find('\0')).substr(0, 32);
  BatchZipArchiveStorage storage;
  storage.open("batch", Testing::WRITE);
  Testing::enqueue(storage, Testing::binaryItem(bytes, name));
  Testing::openArchive(storage, Testing::archiveOf(storage));
  const BatchItem item = storage.dequeue();
  if (!item.isLast() || item.getEyecatcher() != name || item.getPayload() != bytes) std::abort();
}

}  // namespace

void fuzz(std::string_view input) {
  readUntrusted(input);
  writeAndReadBack(std::string{input});
}

}  // namespace Qirvo
