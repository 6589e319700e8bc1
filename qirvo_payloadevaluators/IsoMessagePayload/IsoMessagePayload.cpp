/*
 * Names an ISO 20022 message by the first element directly below the document's root, and gives an
 * empty name when there is no such element.
 */
#include "IsoMessagePayload/IsoMessagePayload.h"

#include "Common/PayloadPlugin.h"
#include "Dom.h"

using IsoXmlPlugin = PayloadPlugin<IsoMessagePayload>;

Plugin* getPluginInfo() { return new IsoXmlPlugin{"IsoXml"}; }

std::string IsoMessagePayload::getMessageType() {
  const xercesc::DOMElement* root = m_Document ? m_Document->getDocumentElement() : nullptr;
  const xercesc::DOMElement* message = root ? root->getFirstElementChild() : nullptr;
  return message ? Qirvo::Dom::localName(*message) : std::string{};
}
