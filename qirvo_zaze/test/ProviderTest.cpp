/*
 * Checks how provider names become factories and how generic data types map to the codes of each
 * database, without any server. Factories and databases are created and inspected but never
 * connected. The failure cases compare whole messages, so a change of wording or of an
 * enumerator's number shows up here.
 */
#include <gmock/gmock.h>

#include <functional>
#include <memory>

#include "DatabaseProvider.h"
#include "Db2DatabaseFactory.h"
#include "Expectations.h"
#include "InformixDatabaseFactory.h"
#include "SqlServerDatabaseFactory.h"
#include "TypeName.h"

namespace Qirvo {
namespace {

using enum DataType::DATA_TYPE;

TEST(DatabaseProvider, OffersThreeProvidersByName) {
  for (const std::string name : {"Informix", "SqlServer", "Postgres"}) {
    // GetFactory and createDatabase hand over raw pointers that the caller has to delete, hence
    // the unique_ptr around both.
    const std::unique_ptr<DatabaseProviderFactory> factory{DatabaseProvider::GetFactory(name)};
    const std::unique_ptr<Database> database{factory->createDatabase()};
    EXPECT_EQ(factory->name(), name);
    EXPECT_EQ(DatabaseProvider::ToString(DatabaseProvider::Parse(name)), name);
    EXPECT_EQ(typeName(*database), "Qirvo::" + name + "Database");
    EXPECT_FALSE(database->IsConnected());
  }
}

TEST(DatabaseProvider, RefusesTheOthers) {
  // DB2 and Oracle are known names without a factory, so the message shows their number. The
  // others are not recognized and appear as written; "postgres" is among them because case counts.
  const struct {
    std::string name, shown;
  } cases[] = {{"DB2", "1"}, {"Oracle", "2"}, {"Fox", "Fox"}, {"None", "None"}, {"postgres", "postgres"}};
  for (const auto& c : cases) {
    EXPECT_THROW_TEXT(DatabaseProvider::GetFactory(c.name), std::invalid_argument,
                      "Database provider [" + c.shown + "] not found.");
  }
  // The enumerator None gets a message of its own, unlike the text "None" above.
  EXPECT_THROW_TEXT(DatabaseProvider::GetFactory(DatabaseProvider::None), std::logic_error,
                    "Database provider not set [None]");
  // A value outside the enumeration is described instead of refused.
  EXPECT_EQ(DatabaseProvider::ToString(DatabaseProvider::PROVIDER_TYPE{9}), "Unknown provider definition [9]");
}

TEST(TypeMapping, ALongTextIsAVarcharAndSqlServerHasCodesOfItsOwn) {
  // The border is a length of 255: up to there the code is 1, SQL_CHAR in ODBC, and from 256 on it
  // is 12, SQL_VARCHAR.
  EXPECT_EQ(ODBCDatabaseFactory::getODBCSqlType(CHAR_TYPE, 255), 1);
  EXPECT_EQ(ODBCDatabaseFactory::getODBCSqlType(CHAR_TYPE, 256), 12);
  EXPECT_EQ(InformixDatabaseFactory::getInformixSqlType(TIMESTAMP_TYPE, 0), 11);
  EXPECT_EQ(SqlServerDatabaseFactory::getSqlServerSqlType(TIMESTAMP_TYPE, 0), 93);
  EXPECT_EQ(SqlServerDatabaseFactory::getSqlServerDataType(LONGINT_TYPE), -16);
  // SQL Server reads code -1 as a long text, while the Informix mapping in the next test refuses
  // it.
  EXPECT_EQ(SqlServerDatabaseFactory::getDataType(-1, 0), LARGE_CHAR_TYPE);
}

TEST(TypeMapping, NamesWhatItCannotMap) {
  const std::string invalid = "Invalid data type specified for ";
  const std::string unreadable = " SQL parameter data type specified for mapping to generic data type ";
  // The calls are wrapped in functions so that they run inside the check that expects the
  // exception, not while the table is built.
  const struct {
    std::function<void()> mapping;
    std::string failure;
  } cases[] = {
      {[] { Db2DatabaseFactory{}.createParameter(NUMBER_TYPE); }, invalid + "CreateParameter [6] = [NUMBER_TYPE]"},
      {[] { Db2DatabaseFactory{}.createColumn(ARRAY, 0, 0); }, invalid + "CreateColumn [10] = [undefined data type]"},
      {[] { ODBCDatabaseFactory::getODBCSqlType(DATE_TYPE, 0); },
       invalid + "mapping to ODBC SQL type [2] = [DATE_TYPE]"},
      {[] { Db2DatabaseFactory::getDb2DataType(BINARY); }, invalid + "mapping to DB2 type [8] = [BINARY]"},
      {[] { InformixDatabaseFactory::getInformixDataType(BINARY); }, invalid + "mapping to ODBC type [8] = [BINARY]"},
      {[] { SqlServerDatabaseFactory::getSqlServerSqlType(DATE_TYPE, 0); },
       invalid + "mapping to SQLSERVER SQL type [2] = [DATE_TYPE]"},
      {[] { ODBCDatabaseFactory::getDataType(-7, 0); }, "Invalid ODBC" + unreadable + "[-7]"},
      {[] { InformixDatabaseFactory::getDataType(-1, 0); }, "Invalid Informix" + unreadable + "[-1]"}};
  for (const auto& c : cases) EXPECT_THROW_TEXT(c.mapping(), std::invalid_argument, c.failure);
}

}  // namespace
}  // namespace Qirvo
