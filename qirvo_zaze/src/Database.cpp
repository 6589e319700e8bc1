#include "Database.h"

#include <stdexcept>

#include "DataColumn.h"
#include "Dom.h"
#include "StringUtil.h"
#include "TypeName.h"

namespace Qirvo {
namespace {

template <class T>
bool holds(const DataColumnBase& column) {
  return dynamic_cast<const DataColumn<T>*>(&column) != nullptr;
}

std::string textOf(DataColumnBase& column) {
  switch (column.getType()) {
    case DataType::CHAR_TYPE: return holds<std::string>(column) ? column.getString() : "Bad_cast_to_DataColumn_string";
    case DataType::SHORTINT_TYPE:
      return holds<short>(column) ? std::to_string(column.getShort()) : "Bad_cast_to_DataColumn_short";
    case DataType::LONGINT_TYPE:
      if (holds<long>(column)) return std::to_string(column.getLong());
      return holds<short>(column) ? std::to_string(column.getShort()) : "Bad_cast_to_DataColumn_long_or_short";
    default: return {};
  }
}

void appendCells(xercesc::DOMElement& record, const DataRow& row, bool trim) {
  for (const auto& [name, column] : row) {
    const std::string text = textOf(*column);
    auto& cell = Dom::appendElement(record, name, trim ? StringUtil::Trim(text) : text);
    if (column->getBaseType() == DataType::BINARY) Dom::setAttribute(cell, "dt", "bin.base64");
  }
}

}  // namespace

xercesc::DOMDocument* Database::ConvertToXML(const DataSet* set, bool trim) {
  if (!set) throw std::runtime_error("Unable to convert empty dataset to XML");
  try {
    DocumentPtr document = Dom::createDocument("TableName");
    auto& record = Dom::appendElement(*document->getDocumentElement(), "Record");
    for (const DataRow* row : *set) {
      if (row) appendCells(record, *row, trim);
    }
    return document.release();
  } catch (const xercesc::XMLException& error) {
    throw std::runtime_error(Dom::message(error));
  } catch (const xercesc::DOMException& error) {
    throw std::runtime_error(Dom::message(error));
  } catch (const std::exception& error) {
    throw std::runtime_error(typeName(error) + " exception [" + error.what() + "]");
  }
}

}  // namespace Qirvo
