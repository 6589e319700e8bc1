#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "BatchManager/Storages/BatchFlatfileStorage.h"
#include "Batches.h"
#include "Files.h"
#include "Fuzzer.h"
#include "TemporaryFolder.h"

namespace Qirvo {
namespace {

/// Nothing when the file is refused.
std::optional<std::vector<std::string>> payloads(const std::string& path, const std::string& templateName,
                                                 std::size_t bufferSize) {
  BatchFlatfileStorage storage;
  storage.setTemplate(Testing::sourcePath("qirvo_base/test/batch/data/" + templateName + ".template.xml"));
  storage.setBufferSize(bufferSize);
  try {
    storage.open(path, Testing::READ);
    return Testing::each(Testing::readAll(storage), &BatchItem::getPayload);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace

/// The first byte is a buffer size and the rest a file. When its records fit, they are those of the file read at once.
void fuzz(std::string_view input) {
  if (input.empty()) return;
  static const Testing::TemporaryFolder folder;
  const std::string path = folder.write("batch", input.substr(1));
  for (const char* name : {"lines", "statements"}) {
    const auto inChunks = payloads(path, name, static_cast<unsigned char>(input.front()));
    const auto atOnce = payloads(path, name, input.size());
    if (inChunks && inChunks != atOnce) std::abort();
  }
}

}  // namespace Qirvo
