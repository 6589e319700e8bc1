#include "DB/DbDad.h"

#include <memory>
#include <stdexcept>

#include "Base64.h"
#include "CurrentException.h"
#include "Narrow.h"
#include "Secrets.h"
#include "StringUtil.h"
#include "Trace.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using xercesc::DOMElement;
using xercesc::DOMNode;

struct TypeRule {
  std::string_view prefix;
  DataType::DATA_TYPE type;
  std::string_view afterLength;  ///< empty for a type without a length
  bool hasFormat;
};

constexpr TypeRule TYPE_RULES[] = {
    {"CHAR", DataType::CHAR_TYPE, ")", false},      {"VARCHAR", DataType::CHAR_TYPE, "", false},
    {"NUMERIC", DataType::NUMBER_TYPE, ",", false}, {"CLOB", DataType::LARGE_CHAR_TYPE, "", false},
    {"BLOB", DataType::BINARY, "", true},           {"DATE", DataType::TIMESTAMP_TYPE, "", true}};

std::string nameAttribute(const DOMElement& element) { return Dom::attribute(element, "name").value_or(""); }

DbDadElement typedElement(const std::string& name, const std::string& typeText) {
  const std::string upper = StringUtil::ToUpper(typeText);
  for (const TypeRule& rule : TYPE_RULES) {
    if (!upper.starts_with(rule.prefix)) continue;
    const int length = rule.afterLength.empty()
                           ? DbDadElement::NO_LENGTH
                           : StringUtil::ParseInt(StringUtil::FindBetween(upper, "(", rule.afterLength));
    return DbDadElement{name, rule.type, length, rule.hasFormat ? typeText.substr(rule.prefix.size()) : ""};
  }
  throw std::invalid_argument("Element Type defined in DAD [" + upper + "] is not implemented yet");
}

const DOMElement* firstDescendant(const DOMElement* element, const XMLCh* name) {
  return element ? static_cast<const DOMElement*>(element->getElementsByTagName(name)->item(0)) : nullptr;
}

DbDadElement elementOf(const DOMElement& definition) {
  DbDadElement element = typedElement(nameAttribute(definition), Dom::attribute(definition, "type").value_or(""));
  if (const DOMElement* target = firstDescendant(firstDescendant(&definition, u"text_node"), u"RDB_node")) {
    const xercesc::DOMNodeList& columns = *target->getElementsByTagName(u"column");
    for (XMLSize_t i = 0; i < columns.getLength(); ++i) {
      element.addColumnName(nameAttribute(static_cast<const DOMElement&>(*columns.item(i))));
    }
  }
  return element;
}

DocumentPtr parseRecord(const std::string& text) {
  try {
    return DocumentPtr{XmlUtil::DeserializeFromString(text)};
  } catch (...) {
    QIRVO_TRACE("Could not create dom document from payload");
    throw;
  }
}

/// The record is the root, or one of its first two nodes: white space may come before it.
const DOMNode& recordIn(const DOMNode& root) {
  const DOMNode* first = root.getFirstChild();
  const DOMNode* second = first ? first->getNextSibling() : nullptr;
  for (const DOMNode* node : {&root, first, second}) {
    if (node && node->getNodeType() == DOMNode::ELEMENT_NODE && Dom::name(*node) == "Record") return *node;
  }
  throw std::runtime_error("Missing record element");
}

NameValueCollection valuesOf(const DOMNode& record) {
  NameValueCollection values = Dom::attributes(record);
  for (const DOMElement* child : Dom::childElements(record)) values.Add(Dom::name(*child), Dom::text(*child));
  return values;
}

DataType::DATA_TYPE boundType(const DbDadElement& element, bool typed) {
  // A date is text in both forms, since it stands inside TO_DATE.
  const bool keepsType =
      typed ? element.type() != DataType::TIMESTAMP_TYPE : element.type() == DataType::LARGE_CHAR_TYPE;
  return keepsType ? element.type() : DataType::CHAR_TYPE;
}

std::unique_ptr<DataParameterBase> parameterFor(DatabaseProviderFactory& factory, const DbDadElement& element,
                                                const std::string& value, bool typed) {
  const DataType::DATA_TYPE type = boundType(element, typed);
  std::unique_ptr<DataParameterBase> parameter{factory.createParameter(type)};
  parameter->setDimension(element.length() < 0 ? narrow<unsigned int>(value.size()) : element.length());
  parameter->setString(type == DataType::BINARY && element.format() == "decodebase64" ? Base64::decode(value) : value);
  parameter->setName(element.name());
  return parameter;
}

std::string expressionFor(const DbDadElement& element, const std::string& placeholder) {
  if (element.type() != DataType::TIMESTAMP_TYPE) return placeholder;
  return "TO_DATE( " + placeholder + ", '" + element.format() + "' )";
}

}  // namespace

/// An insert statement that grows column by column.
class DbDad::Insert {
 public:
  void add(const std::string& column, const std::string& expression, std::unique_ptr<DataParameterBase> parameter) {
    const char* separator = m_Parameters.empty() ? "" : ", ";
    m_Columns += separator + column;
    m_Values += separator + expression;
    m_Parameters.push_back(std::move(parameter));
  }

  unsigned int parameterCount() const { return narrow<unsigned int>(m_Parameters.size()); }

  void run(Database& database, const std::string& table) const {
    const std::string statement = "insert into " + table + " ( " + m_Columns + " ) values (" + m_Values + ")";
    QIRVO_DEBUG("Statement is : " << statement << "]");
    database.ExecuteNonQueryCached(DataCommand::TEXT, statement, m_Parameters);
  }

 private:
  std::string m_Columns;
  std::string m_Values;
  ParametersVector m_Parameters;
};

DbDad::DbDad(const std::string& file, DatabaseProviderFactory* factory) : m_TableName(), m_Factory(factory) {
  QIRVO_DEBUG("The dad file name = [" << file << "]");
  try {
    const DocumentPtr document{XmlUtil::DeserializeFromFile(file)};
    QIRVO_DEBUG("DAD contents : [" << XmlUtil::SerializeToString(document.get()) << "]");
    readDefinitions(*document->getDocumentElement());
  } catch (const std::exception& error) {
    QIRVO_TRACE("Error deserializing DAD Document [" << error.what() << "]");
    throw;
  } catch (...) {
    QIRVO_TRACE("Error deserializing DAD Document");
    throw;
  }
}

void DbDad::readDefinitions(const DOMElement& root) {
  for (const DOMElement* child : Dom::childElements(root)) {
    const std::string kind = Dom::name(*child);
    if (kind == "table") {
      m_TableName = nameAttribute(*child);
    } else if (kind == "element_node" || kind == "attribute_node") {
      m_Elements.try_emplace(nameAttribute(*child), elementOf(*child));
    }
  }
}

const DbDadElement& DbDad::operator[](const std::string& name) {
  const auto [entry, isNew] = m_Elements.try_emplace(name, name);
  if (isNew) QIRVO_TRACE("Element [" << name << "] is not defined in DAD");
  return entry->second;
}

void DbDad::Upload(const std::string& recordXml, Database* database, bool typed) {
  if (!m_Factory || !database) throw std::logic_error("A DAD needs a provider factory and a database to upload");
  const DocumentPtr document = parseRecord(recordXml);
  QIRVO_DEBUG("Table name is : [" << m_TableName << "]");
  try {
    const NameValueCollection values = valuesOf(recordIn(*document->getDocumentElement()));
    Insert insert;
    for (const auto& [name, value] : values.getData()) CastAndAdd(insert, name, value, typed);
    insert.run(*database, m_TableName);
  } catch (...) {
    QIRVO_TRACE("ERROR processing message [" << currentExceptionText("unknown reason") << "]");
    throw;
  }
}

void DbDad::CastAndAdd(Insert& insert, const std::string& name, const std::string& value, bool typed) {
  if (!typed && value.empty()) {
    QIRVO_DEBUG("Warning : skipping parameter [" << name << "] reason : value empty");
    return;
  }
  const DbDadElement& element = m_Elements[name];
  if (element.type() == DbDadElement::UNDEFINED_TYPE) {
    QIRVO_DEBUG("Warning : skipping parameter [" << name << "] reason : type not defined in DAD");
    return;
  }

  const std::string placeholder = m_Factory->getParamPlaceholder(insert.parameterCount());
  const std::string& shown = typed ? placeholder : value;
  QIRVO_DEBUG("Adding parameter [" << name << "] type [" << DataType::ToString(element.type()) << "] value ["
                                   << Secrets::Masked(name, shown) << "] length [" << shown.size() << "] ...");
  for (const std::string& column : element.columnNames()) {
    insert.add(column, expressionFor(element, placeholder), parameterFor(*m_Factory, element, value, typed));
  }
}

}  // namespace Qirvo
