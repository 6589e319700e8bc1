#pragma once

#include <string>
#include <xercesc/dom/DOMNode.hpp>

#include "WSExport.h"

/// A value that can write itself into a DOM tree as one element. All text is UTF-8.
class QIRVO_WS_API WSSerializable {
 public:
  virtual ~WSSerializable();

  const std::string& getElementName() const { return m_ElementName; }
  /// The prefix that the element is written with.
  const std::string& getNamespaceId() const { return m_NamespaceId; }
  const std::string& getNamespaceUri() const { return m_NamespaceUri; }

  /// Appends the element to the parent and returns it. A failure leaves the parent as it was.
  /// Throws std::invalid_argument when the parent is null or has no owner document.
  xercesc::DOMNode* Serialize(xercesc::DOMNode* parent) const;
  /// Empty: no class of this library has a text form.
  std::string Serialize() { return internalSerialize(); }
  /// Null: responses are read with wsrm::SequenceResponse::Deserialize.
  WSSerializable* Deserialize(const xercesc::DOMNode* node) const { return internalDeserialize(node); }

 protected:
  explicit WSSerializable(std::string elementName = "name", std::string namespaceId = "ns",
                          std::string namespaceUri = "uri");
  WSSerializable(const WSSerializable&) = default;
  WSSerializable& operator=(const WSSerializable&) = default;

  /// Gives the new element its content.
  virtual xercesc::DOMNode* internalSerialize(xercesc::DOMNode* element) const { return element; }
  virtual std::string internalSerialize() { return {}; }
  virtual WSSerializable* internalDeserialize(const xercesc::DOMNode* /*node*/) const { return nullptr; }

 private:
  std::string m_ElementName;
  std::string m_NamespaceId;
  std::string m_NamespaceUri;
};
