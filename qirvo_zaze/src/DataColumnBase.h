#pragma once

#include <memory>
#include <string>

#include "DataType.h"
#include "ODBCIndicator.h"
#include "ZazeExport.h"

namespace Qirvo {

/// The description of a result column and, in the derived classes, its value in one row.
/// A NULL reads as the empty text or as 0.
class QIRVO_ZAZE_API DataColumnBase {
 public:
  DataColumnBase() = default;
  DataColumnBase(unsigned int dimension, int scale, const std::string& name, DataType::DATA_TYPE type,
                 DataType::DATA_TYPE baseType);
  DataColumnBase(const DataColumnBase&) = default;
  DataColumnBase& operator=(const DataColumnBase&) = default;
  virtual ~DataColumnBase() = default;

  std::string getName() const { return m_Name ? *m_Name : std::string{}; }
  void setName(const std::string& name);

  DataType::DATA_TYPE getType() const { return m_Type; }
  void setType(DataType::DATA_TYPE type) { m_Type = type; }

  /// BINARY when the text is the Base64 form of a binary value, else 0.
  DataType::DATA_TYPE getBaseType() const { return m_BaseType; }
  void setBaseType(DataType::DATA_TYPE type) { m_BaseType = type; }

  unsigned int getDimension() const { return m_Dimension; }
  virtual void setDimension(unsigned int dimension) { m_Dimension = dimension; }

  int getScale() const { return m_Scale; }
  void setScale(int scale) { m_Scale = scale; }

  /// Throws std::bad_cast unless the column holds a text.
  virtual std::string getString();
  /// Throws std::bad_cast unless the column holds a short or is a text that was fetched.
  virtual short getShort();
  /// A text is parsed. Throws std::runtime_error unless the column holds a long or a text.
  virtual long getLong();
  /// The same, and throws std::range_error when a long does not fit.
  virtual int getInt();

  /// A new column with the same value, owned by the caller; null for a mere description.
  virtual DataColumnBase* Clone() { return nullptr; }
  virtual void Clear() {}
  virtual std::string Dump() { return "base"; }

  /// Where a driver can write the value and its indicator. Sync then makes that the column's value.
  virtual void* getStoragePointer() { return nullptr; }
  const ODBCIndicator::Value* getBufferIndicator() const { return &m_BufferIndicator; }
  virtual void Sync() {}

 private:
  /// Null for the empty name, which every cell of a result has: there may be millions of those.
  std::shared_ptr<const std::string> m_Name;
  DataType::DATA_TYPE m_Type{};
  DataType::DATA_TYPE m_BaseType{};
  unsigned int m_Dimension = 0;
  int m_Scale = 0;
  ODBCIndicator::Value m_BufferIndicator = 0;
};

}  // namespace Qirvo
