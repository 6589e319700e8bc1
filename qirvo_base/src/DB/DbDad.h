#pragma once

#include <map>
#include <string>

#include "BaseExport.h"
#include "DB/DbDadElement.h"
#include "DatabaseProviderFactory.h"

namespace Qirvo {

/// A document access definition (DAD): stores flat XML records as rows of one table. The table, the columns and the
/// date formats come from the DAD file; all that comes from a record is bound as a parameter.
/// Used by one thread at a time.
class QIRVO_BASE_API DbDad {
 public:
  DbDad() = default;
  /// The factory must outlive this object. Throws when the file cannot be read or names an unknown type.
  DbDad(const std::string& file, DatabaseProviderFactory* factory);

  /// A name that is not mapped yields an element of the undefined type.
  const DbDadElement& operator[](const std::string& name);
  std::string tableName() const { return m_TableName; }

  /// Inserts the <Record> of the XML text as one row, in whatever transaction the caller has open.
  /// When `typed`, values are bound by their mapped types, empty ones included; otherwise as text, and empty ones are
  /// left out. Throws std::logic_error without a factory or a database, and passes on any other failure.
  void Upload(const std::string& recordXml, Database* database, bool typed);

 private:
  class Insert;

  void readDefinitions(const xercesc::DOMElement& root);
  void CastAndAdd(Insert& insert, const std::string& name, const std::string& value, bool typed);

  std::map<std::string, DbDadElement> m_Elements;
  std::string m_TableName = "NONE";
  DatabaseProviderFactory* m_Factory = nullptr;
};

}  // namespace Qirvo
