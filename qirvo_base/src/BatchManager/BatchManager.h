#pragma once

#include <string>

#include "BaseExport.h"
#include "BatchManager/BatchConfig.h"
#include "BatchManager/BatchManagerBase.h"
#include "BatchManager/Storages/BatchStorageBase.h"
#include "Trace.h"

namespace Qirvo {

/// The batch manager over one kind of storage, which it holds. Set the storage up through storage() before opening.
template <class Storage>
class QIRVO_BASE_API BatchManager : public BatchManagerBase {
 public:
  explicit BatchManager(StorageCategory category, BatchResolution::BatchThreadModel threadModel = BatchResolution::SYNC)
      : BatchManagerBase(category), m_ThreadModel(threadModel) {}

  Storage& storage() { return m_Storage; }

  void setConfig(const std::string& file) { m_Config.setConfigFile(file); }
  const BatchConfig& getConfig() const { return m_Config; }

  /// That of the item stored or described last, with what the storage wrote back into it.
  const BatchResolution& getResolution() const { return m_Resolution; }
  void setResolution(const BatchResolution& resolution) { m_Resolution = resolution; }

  long size() const { return m_Storage.size(); }
  static BatchItem begin() { return BatchStorageBase::begin(); }
  static BatchItem end() { return BatchStorageBase::begin(); }

  void open(const std::string& name, int mode) override {
    QIRVO_DEBUG("Opening batch [" << name << "]");
    setMoreMessages(false);
    m_Storage.open(name, mode);
    setMoreMessages(true);
  }

  void close(const std::string& name) override {
    QIRVO_DEBUG("Closing batch [" << name << "]");
    setMoreMessages(false);
    m_Storage.close(name);
  }

  void commit() override { m_Storage.commit(); }
  void rollback() override { m_Storage.rollback(); }

 protected:
  void internalEnqueue(const BatchItem& item) override {
    QIRVO_DEBUG("Adding a batch item ... ( first 100 bytes ) [" << item.getPayload().substr(0, 100) << "]");
    m_Resolution.setResolution(BatchResolution::Release);
    m_Resolution.setItem(item);
    store();
  }

  void internalEnqueue(BatchManip::BufferSize size) override {
    QIRVO_DEBUG("Set size for buffers ... ");
    m_Storage.setBufferSize(size.getSize());
  }

  void internalEnqueue(const BatchManip::BatchMetadata& metadata) override {
    QIRVO_DEBUG("Set metadata for evaluation ... ");
    m_Resolution = resolve(metadata);
    QIRVO_DEBUG("Resolution set ... ");
  }

  void internalEnqueue(xercesc::DOMDocument* document) override {
    QIRVO_DEBUG("EyeCatcher for batch item is : [" << current().getEyecatcher() << "]");
    m_Resolution.setItemXmlPayload(document);
    QIRVO_DEBUG("Adding a batch item... [" << current().getPayload() << "]");
    QIRVO_DEBUG("Resolution from previous metadata exchange was : Sequence[" << current().getSequence() << "]");
    store();
  }

  void internalEnqueue(const std::string& text) override {
    QIRVO_DEBUG("EyeCatcher for batch item is : [" << current().getEyecatcher() << "]");
    m_Resolution.setItemPayload(text);
    QIRVO_DEBUG("Adding a batch item... [" << text << "]");
    QIRVO_DEBUG("Resolution from previous metadata exchange was : Sequence [" << current().getSequence() << "]");
    store();
  }

  void internalDequeue(BatchItem& item) override {
    QIRVO_DEBUG("Dequeue");
    item = m_Storage.dequeue();
    setMoreMessages(!item.isLast());
  }

 private:
  const BatchItem& current() const { return m_Resolution.getItem(); }

  void store() {
    QIRVO_DEBUG("Item added to temporary storage");
    m_Storage.enqueue(m_Resolution);
    QIRVO_DEBUG("Item added to storage");
  }

  BatchResolution::BatchThreadModel m_ThreadModel;
  BatchConfig m_Config;
  Storage m_Storage;
  BatchResolution m_Resolution;
};

}  // namespace Qirvo
