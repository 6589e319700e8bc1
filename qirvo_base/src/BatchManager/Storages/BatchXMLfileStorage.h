#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BaseExport.h"
#include "BatchManager/Storages/BatchStorageBase.h"
#include "Xslt/XSLTFilter.h"

namespace Qirvo {

/// Keeps a batch as one XML document in memory; it touches no file.
///   Writing: open, enqueue each item, getSerializedXml, close.
///   Reading: setSerializedXml, open, dequeue until an item is the last, close.
/// A call that needs the document throws std::runtime_error when there is none. Copies share the document.
class QIRVO_BASE_API BatchXMLfileStorage : public BatchStorageBase {
 public:
  /// Stands for the empty namespace where a path is asked for.
  static constexpr char DEFAULT_NAMESPACE[] = "_DEFAULT_NAMESPACE_";

  /// Gives the path for the batches of a namespace, or the empty text to leave it to setXPath.
  using XPathCallback = std::function<std::string(const std::string& namespaceUri)>;

  /// The stylesheet gets the parameter XSLTPARAMPOSITION. In reading, 0 asks for <Batch Id="" Count=""/> and 1, 2, ...
  /// for the items. In writing, it makes the document of item 0, and puts each later one inside a copy of its parent.
  void setXslt(std::string file) { m_Xslt = std::move(file); }
  std::string getXslt() const { return m_Xslt; }

  /// For writing without a stylesheet: the names, joined by "/", of the elements that lead from below the root to an
  /// item. When it is empty, later items go whole under the root of the first. A namespace keeps its first path.
  void setXPath(std::string path) { m_XPath = std::move(path); }
  std::string getXPath() const { return m_XPath; }
  void setXPathCallback(XPathCallback callback) { m_XPathCallback = std::move(callback); }

  /// Replaces the document. After a failure there is none.
  void setSerializedXml(std::string_view xml);
  void setSerializedXml(const unsigned char* bytes, std::size_t size);
  /// Throws std::logic_error when there is no document.
  std::string getSerializedXml() const;

  /// The id in the header of the batch that was opened last.
  std::string getInternalBatchID() const { return m_BatchId; }

  void open(const std::string& name, int mode) override;
  /// Discards the document.
  void close(const std::string& name) override;

  /// The item's payload is an XML document. With a stylesheet, a failure discards the whole batch.
  void enqueue(BatchResolution& resolution) override;
  BatchItem dequeue() override;

 private:
  struct Batch;
  using Path = std::vector<std::string>;

  Batch& batch() const;

  void readHeader();
  std::string fetchHeader();
  NameValueCollection headersFor(int position) const;

  void addTransformed(const BatchItem& item);
  void addByPath(const BatchItem& item);
  void appendByPath(const std::string& payload);
  const Path& getXPath(const std::string& namespaceUri);

  XSLTFilter m_Filter;
  std::string m_Xslt;
  std::string m_XPath;
  XPathCallback m_XPathCallback;
  std::map<std::string, Path> m_Paths;

  std::shared_ptr<Batch> m_Batch;
  std::string m_BatchId;
  int m_Count = 0;
  int m_Position = 0;
};

}  // namespace Qirvo
