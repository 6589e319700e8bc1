#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "BaseExport.h"
#include "BatchManager/Storages/BatchStorageBase.h"
#include "Template/TemplateParser.h"

namespace Qirvo {

/// Keeps a batch as a flat file. Items are written one after another as they are. They are read as the records that a
/// template recognises or, without one, as Base64 chunks of the buffer size.
/// Reading is one item ahead, so a faulty record fails the read before its own. Failures throw std::runtime_error.
/// Copies share the open file and the position in it.
class QIRVO_BASE_API BatchFlatfileStorage : public BatchStorageBase {
 public:
  static constexpr std::size_t DEFAULT_BUFFER_SIZE = 100000;

  /// A record's payload is the last attribute of the first element that the template produces for it.
  void setTemplate(const std::string& templateFile);
  /// The most bytes that a record may have, from the next one read.
  void setBufferSize(std::size_t size) override;

  /// Does nothing when this path is open already. Opening only for reading fails unless the file starts with a record.
  void open(const std::string& path, int mode) override;
  void close(const std::string& path) override;

  void enqueue(BatchResolution& resolution) override;
  /// Items are numbered from 0, but the last has BatchItem::LAST_IN_SEQUENCE. Their batch id is the path.
  BatchItem dequeue() override;

 private:
  struct OpenBatch;

  OpenBatch& openBatch() const;
  void prepareFirst(OpenBatch& batch);
  std::optional<BatchItem> readItem(OpenBatch& batch);
  std::string readChunk(OpenBatch& batch, xercesc::DOMElement& message) const;
  std::string readRecord(OpenBatch& batch, xercesc::DOMElement& message);
  bool matches(std::string_view text, xercesc::DOMElement& message);
  [[noreturn]] void refuseData(const OpenBatch& batch) const;

  TemplateParser m_Template;
  std::size_t m_BufferSize = DEFAULT_BUFFER_SIZE;
  std::string m_Path;
  std::shared_ptr<OpenBatch> m_Batch;
};

}  // namespace Qirvo
