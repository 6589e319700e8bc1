#pragma once

#include <string>

#include "DataType.h"
#include "ZazeExport.h"

namespace Qirvo {

/// One argument of a statement, made by a DatabaseProviderFactory. After the statement has run, an output parameter
/// holds what the database gave back. An accessor that does not fit the parameter's kind throws std::logic_error.
class QIRVO_ZAZE_API DataParameterBase {
 public:
  enum PARAMETER_DIRECTION : int { INPUT = 0, OUTPUT = 1, INPUT_OUTPUT = 2 };

  explicit DataParameterBase(PARAMETER_DIRECTION direction = INPUT) : m_Direction(direction) {}
  DataParameterBase(std::string name, DataType::DATA_TYPE type, PARAMETER_DIRECTION direction, unsigned int dimension);
  virtual ~DataParameterBase() = default;

  /// Only informs: parameters are bound by position.
  const std::string& getName() const { return m_Name; }
  void setName(const std::string& name) { m_Name = name; }

  DataType::DATA_TYPE getType() const { return m_Type; }
  void setType(DataType::DATA_TYPE type) { m_Type = type; }

  PARAMETER_DIRECTION getDirection() const { return m_Direction; }
  void setDirection(PARAMETER_DIRECTION direction) { m_Direction = direction; }

  /// A text parameter gets an empty buffer for that many bytes.
  virtual void setDimension(unsigned int dimension) { m_Dimension = dimension; }
  /// For a text, the size of its buffer with the final NUL; for an array, the number of its elements.
  virtual unsigned int getDimension() const { return m_Dimension; }

  /// These are for texts, dates, large texts and binary values. The buffer shrinks or grows to fit the value.
  virtual void setString(std::string text);
  virtual void setDate(std::string text);
  std::string getString() const;

  /// These are for 32-bit integers. A value that needs more bits throws std::range_error.
  void setLong(long value);
  void setInt(int value) { setLong(value); }
  long getLong() const;
  int getInt() const;

  void setShort(short value);
  short getShort() const;

  /// These are for arrays.
  virtual void push_back(const std::string& element);
  virtual const std::string& getElement(unsigned int index) const;

  virtual bool isNULLValue() const = 0;

  /// The bytes that the driver reads or writes. A text has none until it is given a dimension or a value.
  void* getStoragePointer() { return const_cast<void*>(getReadStoragePointer()); }
  virtual const void* getReadStoragePointer() const { return nullptr; }
  /// The address of the length or null indicator that goes with those bytes.
  virtual void* getIndicatorValue() = 0;
  virtual void** getBindHandle() { return nullptr; }

 protected:
  DataParameterBase(const DataParameterBase&) = default;
  DataParameterBase& operator=(const DataParameterBase&) = default;

 private:
  std::string m_Name;
  PARAMETER_DIRECTION m_Direction;
  DataType::DATA_TYPE m_Type{};
  unsigned int m_Dimension = 0;
};

}  // namespace Qirvo
