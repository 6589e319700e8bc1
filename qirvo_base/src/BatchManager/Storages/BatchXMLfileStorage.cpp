#include "BatchManager/Storages/BatchXMLfileStorage.h"

#include <stdexcept>

#include "Handle.h"
#include "StringUtil.h"
#include "Trace.h"
#include "TraceAndThrow.h"
#include "TypeName.h"
#include "Utf8.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

constexpr char POSITION_PARAMETER[] = "XSLTPARAMPOSITION";

DocumentPtr parse(std::string_view xml) { return DocumentPtr{XmlUtil::DeserializeFromString(xml)}; }

template <class Source>
std::string transform(XSLTFilter& filter, Source* source, NameValueCollection headers) {
  const WorkItem<ManagedBuffer> output{std::make_unique<ManagedBuffer>()};
  filter.ProcessMessage(source, output, headers, true);
  return output.get()->str();
}

std::string headerAttribute(const DOMElement& header, const std::string& name) {
  if (auto value = Dom::attribute(header, name)) return std::move(*value);
  throw std::runtime_error("Attribute [" + name + "] was expected as child of element [Batch]");
}

template <class Parent>
DOMElement* firstDescendant(const Parent& parent, const std::string& name) {
  return static_cast<DOMElement*>(parent.getElementsByTagName(Utf8::toUtf16(name).c_str())->item(0));
}

/// The first child that is more than layout or a remark.
const DOMNode& itemInside(const DOMElement& parent) {
  for (const DOMNode* child = parent.getFirstChild(); child; child = child->getNextSibling()) {
    if (child->getNodeType() == DOMNode::ELEMENT_NODE) return *child;
    if (Dom::text(*child).find_first_not_of(" \t\r\n") != std::string::npos) return *child;
  }
  throw std::runtime_error("Payload not supported");
}

std::string joined(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& name : path) text.append(text.empty() ? "" : "/").append(name);
  return text;
}

/// The parent of the element that the path leads to.
DOMNode* insertionPoint(DOMElement* element, const std::vector<std::string>& path) {
  for (const std::string& name : path) {
    DOMElement* next = firstDescendant(*element, name);
    if (!next)
      throw std::runtime_error("Missing required [" + name + "] element in [" + Dom::name(*element) + "] node");
    element = next;
  }
  QIRVO_DEBUG("Add current item on element [" << joined(path) << "]");
  return element->getParentNode();
}

/// The element that the path leads to, else the root.
const DOMElement& itemAt(const DOMElement& root, const std::vector<std::string>& path) {
  const DOMElement* element = &root;
  for (const std::string& name : path) {
    element = firstDescendant(*element, name);
    if (!element) {
      QIRVO_DEBUG("Attempt to apply [" << name << "] on child element failed. Root will be added.");
      return root;
    }
  }
  QIRVO_DEBUG("Applying [" << joined(path) << "] on child element. Selected node will be added as child.");
  return *element;
}

}  // namespace

/// The document with all that points into it.
struct BatchXMLfileStorage::Batch {
  explicit Batch(std::string_view xml) : document(parse(xml)) {}

  void append(const DOMNode& item) {
    if (!insertionPoint) throw std::runtime_error("Storage root not created");
    wrapper.reset();
    insertionPoint->appendChild(document->importNode(&item, true));
  }

  DocumentPtr document;
  Handle<xalanc::XercesDOMWrapperParsedSource, XSLTFilter::releaseSource> wrapper;
  DOMNode* insertionPoint = nullptr;
};

void BatchXMLfileStorage::setSerializedXml(std::string_view xml) {
  m_Batch.reset();
  m_Batch = std::make_shared<Batch>(xml);
}

void BatchXMLfileStorage::setSerializedXml(const unsigned char* bytes, std::size_t size) {
  setSerializedXml({reinterpret_cast<const char*>(bytes), size});
}

std::string BatchXMLfileStorage::getSerializedXml() const {
  if (!m_Batch) throw std::logic_error("Current storage empty.");
  return XmlUtil::SerializeToString(m_Batch->document.get());
}

BatchXMLfileStorage::Batch& BatchXMLfileStorage::batch() const {
  if (!m_Batch) throw std::runtime_error("Storage not created");
  return *m_Batch;
}

void BatchXMLfileStorage::open(const std::string& /*name*/, int mode) {
  QIRVO_DEBUG("Open");
  m_BatchId.clear();
  m_Count = 0;
  m_Position = 0;
  if (mode & MODE_READ) {
    QIRVO_DEBUG("XML Batch open options set for dequeueing... ");
    readHeader();
  } else {
    QIRVO_DEBUG("XML Batch open options set for enqueueing.");
  }
  m_Position = BatchItem::FIRST_IN_SEQUENCE;
  QIRVO_DEBUG("Current sequence is FIRST");
}

void BatchXMLfileStorage::close(const std::string& /*name*/) {
  QIRVO_DEBUG("Close");
  m_Batch.reset();
}

void BatchXMLfileStorage::readHeader() {
  const std::string output = fetchHeader();
  if (output.empty()) throw std::runtime_error("Empty document received.");
  const DocumentPtr document = parse(output);
  const DOMElement& header = *document->getDocumentElement();
  if (Dom::name(header) != "Batch") return;

  m_BatchId = headerAttribute(header, "Id");
  QIRVO_DEBUG("Batch Id is [" << m_BatchId << "]");
  m_Count = StringUtil::ParseInt(headerAttribute(header, "Count"));
  QIRVO_DEBUG("Total number of items is [" << m_Count << "]");
}

std::string BatchXMLfileStorage::fetchHeader() {
  try {
    QIRVO_DEBUG("XSLT filename [" << m_Xslt << "]");
    NameValueCollection headers = headersFor(0);
    headers.Add(XSLTFilter::XSLTCRTPARSESOURCE, "true");
    batch().wrapper.reset(XSLTFilter::parseSource(batch().document.get()));
    std::string output = transform(m_Filter, batch().wrapper.get(), headers);
    QIRVO_DEBUG("Got batch header");
    return output;
  } catch (...) {
    QIRVO_TRACE("Unable to get batch header");
    throw;
  }
}

NameValueCollection BatchXMLfileStorage::headersFor(int position) const {
  return {{POSITION_PARAMETER, std::to_string(position)}, {XSLTFilter::XSLTFILE, m_Xslt}};
}

BatchItem BatchXMLfileStorage::dequeue() {
  QIRVO_DEBUG("Dequeue");
  // At position 0, after an open that failed, the stylesheet would give the header as an item.
  if (!batch().wrapper || m_Position == 0) throw std::runtime_error("Storage not created");
  BatchItem item{m_Position, m_BatchId, Collaboration::EmptyGuid(), m_Position >= m_Count};
  item.setPayload(transform(m_Filter, batch().wrapper.get(), headersFor(m_Position)));
  ++m_Position;
  return item;
}

void BatchXMLfileStorage::enqueue(BatchResolution& resolution) {
  QIRVO_DEBUG("Enqueue");
  QIRVO_DEBUG("Current item sequence is " << resolution.getItem().getSequence());
  if (m_Xslt.empty()) {
    addByPath(resolution.getItem());
  } else {
    addTransformed(resolution.getItem());
  }
  ++m_Position;
  QIRVO_DEBUG("Next sequence is " << m_Position);
  QIRVO_DEBUG("Current storage address [" << m_Batch->document.get() << "]");
}

void BatchXMLfileStorage::addTransformed(const BatchItem& item) {
  try {
    const DocumentPtr source = parse(item.getPayload());
    const std::string output =
        transform<const xercesc::DOMDocument>(m_Filter, source.get(), headersFor(m_Position - 1));
    if (output.empty()) throw std::runtime_error("Payload not supported");
    if (m_Position == BatchItem::FIRST_IN_SEQUENCE) return setSerializedXml(output);

    const DocumentPtr fragment = parse(output);
    const DOMElement& parent = *fragment->getDocumentElement();
    if (!batch().insertionPoint) batch().insertionPoint = firstDescendant(*batch().document, Dom::name(parent));
    batch().append(itemInside(parent));
  } catch (...) {
    m_Batch.reset();
    throw;
  }
}

void BatchXMLfileStorage::addByPath(const BatchItem& item) {
  try {
    if (m_Position == BatchItem::FIRST_IN_SEQUENCE) {
      setSerializedXml(item.getPayload());
      QIRVO_DEBUG("Root BATCH XML added.");
    } else {
      appendByPath(item.getPayload());
    }
  } catch (const xercesc::XMLException& error) {
    QIRVO_TRACE_AND_THROW(Dom::message(error));
  } catch (const xercesc::DOMException& error) {
    throw std::runtime_error(Dom::message(error));
  } catch (const std::exception& error) {
    throw std::runtime_error(typeName(error) + " exception [" + error.what() + "]");
  } catch (...) {
    QIRVO_TRACE("Unhandled exception");
    throw;
  }
}

void BatchXMLfileStorage::appendByPath(const std::string& payload) {
  const DocumentPtr source = parse(payload);
  Batch& target = batch();
  const Path& path = getXPath(XmlUtil::getNamespace(target.document.get()));
  if (m_XPath.empty()) {
    QIRVO_DEBUG("Add current item on element [/] : " << payload);
    target.insertionPoint = target.document->getDocumentElement();
    target.append(*source->getDocumentElement());
  } else {
    QIRVO_DEBUG("Add current item [" << payload << "]");
    if (!target.insertionPoint) target.insertionPoint = insertionPoint(target.document->getDocumentElement(), path);
    target.append(itemAt(*source->getDocumentElement(), path));
  }
  QIRVO_DEBUG("Current item added");
}

const BatchXMLfileStorage::Path& BatchXMLfileStorage::getXPath(const std::string& namespaceUri) {
  const std::string key = namespaceUri.empty() ? DEFAULT_NAMESPACE : namespaceUri;
  if (const auto known = m_Paths.find(key); known != m_Paths.end()) return known->second;

  const std::string answer = m_XPathCallback ? m_XPathCallback(key) : std::string{};
  StringUtil names{answer.empty() ? m_XPath : answer};
  names.Split("/");
  Path& path = m_Paths[key];
  while (names.MoreTokens()) path.push_back(names.NextToken());
  return path;
}

}  // namespace Qirvo
