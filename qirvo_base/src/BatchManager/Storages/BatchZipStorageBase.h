#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "BaseExport.h"
#include "BatchManager/Storages/BatchStorageBase.h"

namespace Qirvo {

class ZipReader;
class ZipWriter;

/// What the two zip storages share: a batch is an archive with one entry for each item, named by its eyecatcher.
/// Items are read as binary ones. Neither an entry that is read nor an archive that is handed out may exceed
/// ManagedBuffer::DEFAULT_MAX_SIZE. Failures throw std::runtime_error.
class QIRVO_BASE_API BatchZipStorageBase : public BatchStorageBase {
 public:
  /// The sequence of the next item: 1 after open, 0 before.
  int getCrtSequence() const { return m_Sequence; }

 protected:
  /// Makes this the archive to read. After a failure there is none.
  void load(std::string archive, const char* failure = READ_FAILURE);
  void unload() { m_Reader.reset(); }
  /// Null when no archive is loaded.
  const ZipReader* reader() const { return m_Reader.get(); }

  void restart() { m_Sequence = BatchItem::FIRST_IN_SEQUENCE; }
  /// Whether the storage was opened, and has read fewer items since than the archive holds.
  bool hasNext() const;
  /// That entry as the next item.
  BatchItem read(std::size_t index, const char* failure);
  void write(ZipWriter& writer, const BatchItem& item, std::string_view content);

  /// A buffer with room for an archive of that size.
  static std::unique_ptr<ManagedBuffer> bufferFor(std::size_t size);
  /// Throws the failure's text followed by the reason in brackets.
  [[noreturn]] static void fail(const char* failure, const std::string& reason);

  static constexpr char READ_FAILURE[] = "An error occured while reading zip entries";
  static constexpr char ADD_FAILURE[] = "An error occured while adding items to ZIP";
  static constexpr char CLOSE_FAILURE[] = "An error occured while closing zip handle";
  static constexpr char BUFFER_FAILURE[] = "An error occured while reading zip ";

 private:
  std::shared_ptr<const ZipReader> m_Reader;
  int m_Sequence = 0;
};

}  // namespace Qirvo
