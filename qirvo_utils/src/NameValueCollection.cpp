#include "NameValueCollection.h"

#include <algorithm>
#include <stdexcept>

#include "Dom.h"
#include "StringUtil.h"
#include "TraceLog.h"
#include "TypeName.h"
#include "XmlUtil.h"

namespace Qirvo {

void NameValueCollection::ChangeValue(std::string_view name, std::string value) {
  const auto pair = std::ranges::find(m_Data, name, &Pair::first);
  if (pair == m_Data.end()) {
    Add(std::string{name}, std::move(value));
  } else {
    pair->second = std::move(value);
  }
}

void NameValueCollection::Remove(std::string_view name) {
  const auto pair = std::ranges::find(m_Data, name, &Pair::first);
  if (pair != m_Data.end()) m_Data.erase(pair);
}

std::string NameValueCollection::operator[](std::string_view name) const {
  const std::string* value = find(name);
  return value ? *value : std::string{};
}

const std::string* NameValueCollection::find(std::string_view name) const {
  const auto pair = std::ranges::find(m_Data, name, &Pair::first);
  return pair == m_Data.end() ? nullptr : &pair->second;
}

std::string NameValueCollection::ToString() const {
  std::string text;
  for (const auto& [name, value] : m_Data) text.append("[").append(name).append("] = [").append(value).append("]; ");
  return text;
}

std::string NameValueCollection::ConvertToXml(const std::string& rootName) const {
  try {
    const DocumentPtr document = Dom::createDocument(rootName);
    for (const auto& [name, value] : m_Data) {
      Dom::appendElement(*document->getDocumentElement(), name, StringUtil::Trim(value));
    }
    return XmlUtil::SerializeToString(document.get());
  } catch (const xercesc::XMLException& error) {
    QIRVO_TRACE_LOG("XMLException " << Dom::message(error));
    throw std::runtime_error(Dom::message(error));
  } catch (const xercesc::DOMException& error) {
    QIRVO_TRACE_LOG("DOMException " << error.code);
    throw std::runtime_error(Dom::message(error));
  } catch (const std::exception& error) {
    const std::string text = typeName(error) + " exception [" + error.what() + "]";
    QIRVO_TRACE_LOG(text);
    throw std::runtime_error(text);
  }
}

}  // namespace Qirvo
