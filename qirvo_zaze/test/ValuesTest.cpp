/*
 * Tests parameters, columns, rows, XML conversion and the cache as plain objects in memory, with
 * no server. The tests write into storage buffers and indicators directly, as a driver would, and
 * then read the values back through the accessors.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "Expectations.h"
#include "ODBCColumn.h"
#include "Statements.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {
namespace {

constexpr char NOT_SUPPORTED[] = "Not supported by this data type";

// Returns a reference into the parameter itself, so tests can write the length or null mark that a
// driver would leave there.
ODBCIndicator::Value& indicatorOf(DataParameterBase& parameter) {
  return *static_cast<ODBCIndicator::Value*>(parameter.getIndicatorValue());
}

// Gives up ownership: the caller or the row that receives the pointer has to delete the column.
template <class T>
DataColumnBase* newColumn(T value) {
  auto column = std::make_unique<ODBCColumn<T>>(0, 0, "");
  column->setValue(std::move(value));
  return column.release();
}

DataRow& addRow(DataSet& set) {
  set.push_back(std::make_unique<DataRow>());
  return *set[set.size() - 1];
}

std::string xmlOf(const DataSet& set, bool trim) {
  const DocumentPtr document{Database::ConvertToXML(&set, trim)};
  return XmlUtil::SerializeNodeToString(document->getDocumentElement(), XmlUtil::COMPACT);
}

TEST(Parameter, ATextTakesTheSizeOfItsValue) {
  const std::string bytes{"a\0b", 3};
  // The indicator -3 is SQL_NTS in ODBC and means that the text ends at its zero byte. Binary and
  // large values carry their byte count instead, which "a\0b" needs because it has a zero inside.
  // A date is turned into a plain text parameter.
  const struct {
    DataType::DATA_TYPE asked, type;
    std::string value;
    ODBCIndicator::Value indicator;
  } cases[] = {{DataType::CHAR_TYPE, DataType::CHAR_TYPE, "", -3},
               {DataType::DATE_TYPE, DataType::CHAR_TYPE, "2026-01-02", -3},
               {DataType::LARGE_CHAR_TYPE, DataType::LARGE_CHAR_TYPE, "large", 5},
               {DataType::BINARY, DataType::BINARY, bytes, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const ParameterPtr value = parameter(c.asked);
    // Setting the text replaces this 8 by the size of the value plus one: 1 for the empty text, 11
    // for the date.
    value->setDimension(8);
    value->setString(c.value);
    EXPECT_EQ(value->getType(), c.type);
    EXPECT_EQ(value->getString(), c.value);
    EXPECT_EQ(value->getDimension(), c.value.size() + 1);
    EXPECT_EQ(indicatorOf(*value), c.indicator);
  }
}

TEST(Parameter, ALengthNeverReachesBeyondItsBuffer) {
  const ParameterPtr value = text(std::string(100, 'x'), DataType::BINARY);
  // Shrinking the buffer drops the old length of 100, which would otherwise point past the 3 bytes
  // left.
  value->setDimension(3);
  EXPECT_EQ(indicatorOf(*value), 0);

  const ParameterPtr cut = output(DataType::CHAR_TYPE, 3);
  // Four bytes fit because a text of dimension 3 has room for its closing zero as well. The
  // indicator then claims 100, and getString must still stop after 3.
  std::memcpy(cut->getStoragePointer(), "abc", 4);
  indicatorOf(*cut) = 100;
  EXPECT_EQ(cut->getString(), "abc");
}

TEST(Parameter, AnIntegerHas32BitsAndForgetsANullWhenSet) {
  const ParameterPtr value = integer(-1);
  EXPECT_EQ(value->getDimension(), 4U);
  // The value is beyond 2147483647, so it is refused rather than cut to 32 bits.
  EXPECT_THROW(value->setLong(5'000'000'000), std::range_error);
  indicatorOf(*value) = ODBCIndicator::NULL_DATA;
  // A dimension set by hand survives setInt, whereas setString replaces it.
  value->setDimension(8);
  value->setInt(5);
  EXPECT_FALSE(value->isNULLValue());
  EXPECT_EQ(value->getInt(), 5);
  EXPECT_EQ(value->getDimension(), 8U);
}

TEST(Parameter, RefusesAnAccessorOfAnotherKind) {
  // A parameter never converts: even the text "1" below refuses getShort, while a text column in
  // the next test gives digits as a number.
  EXPECT_THROW_TEXT(parameter(DataType::TIMESTAMP_TYPE)->setDate("x"), std::logic_error, NOT_SUPPORTED);
  EXPECT_THROW_TEXT(smallInteger(1)->setLong(1), std::logic_error, NOT_SUPPORTED);
  EXPECT_THROW_TEXT(smallInteger(1)->push_back("x"), std::logic_error, NOT_SUPPORTED);
  EXPECT_THROW_TEXT(integer(1)->getString(), std::logic_error, NOT_SUPPORTED);
  EXPECT_THROW_TEXT(text("1")->getShort(), std::logic_error, NOT_SUPPORTED);
  EXPECT_THROW_TEXT(text("1")->getElement(0), std::logic_error, NOT_SUPPORTED);
}

TEST(Column, AnswersOnlyTheAccessorsOfItsKind) {
  using ColumnPtr = std::unique_ptr<DataColumnBase>;
  const ColumnPtr digits{newColumn<std::string>("42")};
  EXPECT_EQ(digits->getLong(), 42);
  EXPECT_EQ(digits->getInt(), 42);
  EXPECT_EQ(digits->getShort(), 42);

  // The kind decides before the value does: a long column offers getInt and checks the range, but
  // refuses getString and getShort whatever it holds.
  const ColumnPtr big{newColumn<long>(5'000'000'000)};
  EXPECT_THROW(big->getInt(), std::range_error);
  EXPECT_THROW(big->getString(), std::bad_cast);
  EXPECT_THROW(big->getShort(), std::bad_cast);
  EXPECT_THROW_TEXT(
      ColumnPtr { newColumn<short>(1) } -> getLong(), std::runtime_error, "invalid cast");
}

TEST(Column, TakesItsTextFromItsBufferUnlessThatIsNull) {
  const std::unique_ptr<DataColumnBase> column{
      PostgresDatabaseFactory{}.createColumn(DataType::TIMESTAMP_TYPE, 3, 1, "TS")};
  std::memcpy(column->getStoragePointer(), "abc", 4);
  // The clone takes the value at this moment and gets no buffer of its own, so clearing the
  // original leaves "abc" in it.
  const std::unique_ptr<DataColumnBase> clone{column->Clone()};
  column->Clear();
  EXPECT_EQ(column->getString(), "");
  EXPECT_EQ(clone->getString(), "abc");
  EXPECT_EQ(clone->getStoragePointer(), nullptr);
  EXPECT_EQ(clone->getDimension(), 3U);

  // The buffer holds "old", but the null mark wins and the text is empty.
  std::memcpy(column->getStoragePointer(), "old", 4);
  *const_cast<ODBCIndicator::Value*>(column->getBufferIndicator()) = ODBCIndicator::NULL_DATA;
  EXPECT_EQ(column->getString(), "");
}

TEST(DataSet, FindsCellsByNameAndInNameOrder) {
  DataSet set;
  DataRow& row = addRow(set);
  row.Add("Z", newColumn<long>(1));
  row.Add("A", newColumn<long>(2));
  // Copies the row with its cells, so the set now has two equal rows; the null entry after them
  // becomes the third.
  set.push_back(std::make_unique<DataRow>(row));
  set.push_back(nullptr);

  EXPECT_EQ(set.getCellValue(1, "A")->getLong(), 2);
  // Index 1 is Z, although it was added first, because cells are counted in name order.
  EXPECT_EQ(set.getCellValue(0, 1)->getLong(), 1);
  // Names are matched with their case. An unknown name gives nullptr, but an index that is too
  // large throws.
  EXPECT_EQ(set.getCellValue(0, "a"), nullptr);
  EXPECT_THROW_TEXT(set.getCellValue(0, 2), std::invalid_argument, "Column index out of bounds");
  // Row 2 exists and is null, while row 3 lies past the end, so the two fail with different
  // exceptions.
  EXPECT_THROW_TEXT(set.getCellValue(2, "A"), std::runtime_error, "Unable to access row");
  EXPECT_THROW_TEXT(set.getCellValue(3, 0), std::invalid_argument, "Row index out of bounds");
}

TEST(DataSet, ConvertsToXmlOrSaysWhyNot) {
  EXPECT_THROW_TEXT(Database::ConvertToXML(nullptr, true), std::runtime_error,
                    "Unable to convert empty dataset to XML");
  DataSet set;
  // A set without rows still produces one empty Record; only a null set is refused.
  EXPECT_EQ(xmlOf(set, true), "<TableName><Record/></TableName>");

  DataRow& row = addRow(set);
  row.Add("A", newColumn<std::string>("  a  "));
  row.Add("B", newColumn<short>(-2));
  // This cell claims to be text but is no string column. The conversion writes a note in its place
  // and goes on with the rest.
  row.Add("C", new DataColumnBase{0, 0, "C", DataType::CHAR_TYPE, {}});
  EXPECT_EQ(xmlOf(set, false),
            "<TableName><Record><A>  a  </A><B>-2</B><C>Bad_cast_to_DataColumn_string</C></Record></TableName>");

  // Postgres calls an unnamed expression ?column?. A question mark is not allowed in an XML
  // element name, so the whole conversion fails.
  row.Add("?COLUMN?", newColumn<long>(1));
  EXPECT_THROW_TEXT(xmlOf(set, false), std::runtime_error, testing::HasSubstr("XML character"));
}

TEST(CacheManager, KeepsTheFirstValueAndNamesAMissingKey) {
  CacheManager<std::string, int> cache;
  cache.Add("k", 1);
  // The second Add neither throws nor replaces, so a changed value under the same key would go
  // unnoticed.
  cache.Add("k", 2);
  EXPECT_EQ(cache.getValue("k"), 1);
  EXPECT_THROW_TEXT(cache.getValue("x"), std::logic_error, "Value not found in cache [x]");
  EXPECT_THROW_TEXT(DataCommand{}.getResultColumn(3), std::logic_error, "Value not found in cache [3]");
}

}  // namespace
}  // namespace Qirvo::Testing
