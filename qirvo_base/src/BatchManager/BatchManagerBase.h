#pragma once

#include <string>
#include <utility>

#include "BaseExport.h"
#include "BatchManager/BatchManip.h"
#include "BatchManager/BatchResolution.h"

namespace Qirvo {

/// Streams items into a batch and out of one, whatever the storage. Used by one thread at a time.
///
///   manager.open(name, BatchStorageBase::MODE_WRITE);     manager.open(name, BatchStorageBase::MODE_READ);
///   manager << item << metadata << text;                  while (manager.moreMessages()) manager >> item;
///   manager.commit();                                     manager.commit();
///   manager.close(name);                                  manager.close(name);
///
/// The exceptions of the storage reach the caller unchanged.
class QIRVO_BASE_API BatchManagerBase {
 public:
  enum StorageCategory : int { Flatfile = 0, XMLfile = 1, MQ = 2, ZipArchive = 3 };
  enum BATCH_STATUS : int {
    BATCH_NEW = 0,
    BATCH_INPROGRESS = 10,
    BATCH_READY = 15,
    BATCH_FAILED = 20,
    BATCH_COMPLETED = 30,
  };

  virtual ~BatchManagerBase() = default;

  /// A BatchManager over that storage, owned by the caller. Throws std::runtime_error on an unknown category.
  static BatchManagerBase* CreateBatchManager(StorageCategory category);
  /// Throws std::logic_error on a value without a name.
  static std::string ToString(BATCH_STATUS status);

  virtual void open(const std::string& name, int mode) = 0;
  virtual void close(const std::string& name) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;

  /// Stores the item as it is.
  BatchManagerBase& operator<<(const BatchItem& item);
  /// Works out the place in the batch of the text or document that follows.
  BatchManagerBase& operator<<(const BatchManip::BatchMetadata& metadata);
  /// These store a payload at the place that the last metadata or item gave. The document is borrowed.
  BatchManagerBase& operator<<(const std::string& text);
  BatchManagerBase& operator<<(xercesc::DOMDocument* document);
  BatchManagerBase& operator<<(BatchManip::BufferSize size);

  void operator>>(BatchItem& item);
  /// False after the last item was read, after a failed read or open, and after close.
  bool moreMessages() const { return m_MoreMessages; }

  StorageCategory getStorageCategory() const { return m_StorageCategory; }

  /// Finds the message type in a metadata document that comes without one.
  std::string getXPath() const { return m_XPath; }
  void setXPath(std::string xpath) { m_XPath = std::move(xpath); }

 protected:
  explicit BatchManagerBase(StorageCategory category);

  virtual void internalEnqueue(const BatchItem& item) = 0;
  virtual void internalEnqueue(BatchManip::BufferSize size) = 0;
  virtual void internalEnqueue(const BatchManip::BatchMetadata& metadata) = 0;
  virtual void internalEnqueue(xercesc::DOMDocument* document) = 0;
  virtual void internalEnqueue(const std::string& text) = 0;
  virtual void internalDequeue(BatchItem& item) = 0;

  /// What the metadata says about the next item.
  BatchResolution resolve(const BatchManip::BatchMetadata& metadata) const;
  void setMoreMessages(bool more) { m_MoreMessages = more; }

 private:
  StorageCategory m_StorageCategory;
  std::string m_XPath;
  bool m_MoreMessages = true;
};

}  // namespace Qirvo
