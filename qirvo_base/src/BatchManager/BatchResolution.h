#pragma once

#include <string>
#include <utility>

#include "BaseExport.h"
#include "BatchManager/BatchItem.h"

namespace Qirvo {

/// An item together with what was decided about it. A storage receives this, and may write results into the item.
class QIRVO_BASE_API BatchResolution {
 public:
  enum BatchAction : int { Release = 0, Hold = 1 };
  /// Every batch manager is given one. It is kept and changes nothing.
  enum BatchThreadModel : int { SYNC = 1 };

  BatchResolution() = default;
  BatchResolution(BatchAction action, BatchItem item) : m_Action(action), m_Item(std::move(item)) {}

  /// Throws std::invalid_argument on a value without a name.
  static std::string ToString(BatchAction action);

  BatchAction getResolution() const { return m_Action; }
  void setResolution(BatchAction action) { m_Action = action; }

  /// The file of the transformation chosen for the item.
  std::string getTransform() const { return m_Transform; }
  void setTransform(std::string file) { m_Transform = std::move(file); }

  std::string getIntendedBatchId() const { return m_IntendedBatchId; }
  void setIntendedBatchId(std::string id) { m_IntendedBatchId = std::move(id); }

  const BatchItem& getItem() const { return m_Item; }
  void setItem(const BatchItem& item) { m_Item = item; }
  void setItemPayload(const std::string& text) { m_Item.setPayload(text); }
  void setItemXmlPayload(xercesc::DOMDocument* document) { m_Item.setXmlPayload(document); }
  void setItemLast(bool last) { m_Item.setLast(last); }
  void setItemMessageId(const std::string& id) { m_Item.setMessageId(id); }

 private:
  BatchAction m_Action = Release;
  std::string m_Transform;
  std::string m_IntendedBatchId;
  BatchItem m_Item = BatchItem::first();
};

}  // namespace Qirvo
