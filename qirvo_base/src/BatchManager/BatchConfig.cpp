#include "BatchManager/BatchConfig.h"

#include <stdexcept>

#include "ConfigFile.h"
#include "Trace.h"

namespace Qirvo {
namespace {

using xercesc::DOMElement;

constexpr char ANY[] = "*";

BatchRequestTransform readTransform(const DOMElement& element) {
  QIRVO_DEBUG("Found [Transformation] node");
  const auto type = Dom::attribute(element, "Type");
  const auto file = Dom::attribute(element, "Name");
  if (!type || !file) throw std::runtime_error("Expected attribute [Type/Name] of node [Transformation] not found");
  return {BatchRequestTransform::Parse(*type), *file};
}

BatchRequest readRequest(const xercesc::DOMNode& node) {
  QIRVO_DEBUG("Found [RequestType] node");
  if (node.getNodeType() != xercesc::DOMNode::ELEMENT_NODE) {
    throw std::runtime_error("Bad type : Expected [RequestType] to be an element");
  }
  const auto& element = static_cast<const DOMElement&>(node);
  const auto messageType = Dom::attribute(element, "MessageType");
  const auto storage = Dom::attribute(element, "Storage");
  if (!messageType || !storage) {
    throw std::runtime_error("Expected attribute [MT/Storage] of node [RequestType] not found");
  }

  BatchRequest request{*messageType, BatchRequest::Parse(Dom::attribute(element, "Order").value_or("None")), *storage};
  for (const DOMElement* child : Dom::childElements(element)) {
    if (Dom::name(*child) == "Transformation") request.AddTransform(readTransform(*child));
  }
  return request;
}

}  // namespace

void BatchConfig::setConfigFile(const std::string& file) {
  QIRVO_DEBUG("Reading batch config from file [" << file << "]");
  if (file.empty()) {
    QIRVO_TRACE("Batch config file set to empty string");
    return;
  }

  const DocumentPtr document = parseConfigFile(file);
  const DOMElement& root = *document->getDocumentElement();
  if (Dom::name(root) != "Request") {
    throw std::runtime_error("Expecting [Request] as root element of batch config file");
  }
  QIRVO_DEBUG("Found [Request] node");

  for (const xercesc::DOMNode* child = root.getFirstChild(); child; child = child->getNextSibling()) {
    QIRVO_DEBUG("[" << Dom::name(*child) << "]");
    if (Dom::name(*child) != "RequestType") continue;
    const BatchRequest request = readRequest(*child);
    m_Requests.try_emplace(request.getStorage(), request);
  }
}

const BatchRequest& BatchConfig::GetRequest(const std::string& storage, const std::string& messageType) const {
  if (const BatchRequest* request = find(storage, messageType)) return *request;
  if (const BatchRequest* request = find(storage, ANY)) return *request;
  throw std::invalid_argument("No request defined for storage [" + storage + "]");
}

// The walk is in the order of the names, so "*" wins over a storage's own request for the same message type.
const BatchRequest* BatchConfig::find(const std::string& storage, const std::string& messageType) const {
  for (const auto& [name, request] : m_Requests) {
    if ((name == storage || name == ANY) && request.getMessageType() == messageType) return &request;
  }
  return nullptr;
}

}  // namespace Qirvo
