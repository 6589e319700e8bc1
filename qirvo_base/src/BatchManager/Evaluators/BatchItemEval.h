#pragma once

#include <string>
#include <xalanc/XalanDOM/XalanDocument.hpp>

#include "BaseExport.h"
#include "BatchManager/BatchResolution.h"

namespace Qirvo {

/// Reads from a metadata document where an item belongs in its batch. This base answers as for a default item.
class QIRVO_BASE_API BatchItemEval {
 public:
  virtual ~BatchItemEval() = default;

  /// Asks the evaluator of the message type, which the XPath finds in the metadata when none is given.
  /// Without metadata or evaluator, the item is a default one that closes its batch.
  static BatchResolution Evaluate(xalanc::XalanDocument* metadata, const std::string& xpath,
                                  const std::string& messageType);

  /// Installs an evaluator for every message type and every thread; null removes it. It stays the caller's.
  static void setEvaluator(BatchItemEval* evaluator);

  /// Comes before the questions. The document is borrowed.
  virtual void setDocument(xalanc::XalanDocument* document) { m_Document = document; }

  virtual int getSequence() { return BatchItem::FIRST_IN_SEQUENCE; }
  virtual std::string getBatchId() { return Collaboration::EmptyGuid(); }
  virtual std::string getMessageId() { return Collaboration::EmptyGuid(); }
  virtual BatchResolution::BatchAction getAction() { return BatchResolution::Release; }
  virtual bool isLast() { return false; }

 protected:
  /// A new evaluator, owned by the caller; null when the message type has none.
  static BatchItemEval* getEvaluator(const std::string& messageType);

  xalanc::XalanDocument* getDocument() const { return m_Document; }
  /// The text of the first node that the XPath selects, with the document's own prefixes; empty when there is none.
  static std::string textAt(const std::string& xpath, xalanc::XalanDocument* document);

 private:
  xalanc::XalanDocument* m_Document = nullptr;
};

}  // namespace Qirvo
