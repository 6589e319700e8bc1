#include "DB/DbDad.h"

#include <memory>

#include "Base64.h"
#include "DatabaseProvider.h"
#include "Expectations.h"
#include "PrivateDatabase.h"
#include "Sandbox.h"

namespace Qirvo::Testing {
namespace {

using namespace testing;

std::string mapping(const std::string& name, const std::string& type, std::initializer_list<std::string> columns) {
  std::string text = "<element_node name='" + name + "' type='" + type + "'><text_node><RDB_node>";
  for (const std::string& column : columns) text += "<column name='" + column + "'/>";
  return text + "</RDB_node></text_node></element_node>";
}

DbDad dadOf(const std::string& definitions, DatabaseProviderFactory* factory = nullptr) {
  const TemporaryFolder folder;
  return {folder.write("payments.dad", "<DAD><table name='payments'/>" + definitions + "</DAD>"), factory};
}

TEST(DbDad, ReadsTypeLengthAndFormatFromTheTypeText) {
  const struct {
    const char* text;
    DataType::DATA_TYPE type;
    int length;
    const char* format;
  } cases[] = {{"char(12)", DataType::CHAR_TYPE, 12, ""},
               {"varchar(30)", DataType::CHAR_TYPE, -1, ""},
               {"NUMERIC(15,2)", DataType::NUMBER_TYPE, 15, ""},
               {"CLOB", DataType::LARGE_CHAR_TYPE, -1, ""},
               {"BLOBdecodebase64", DataType::BINARY, -1, "decodebase64"},
               {"dateDD.Mon.YYYY", DataType::TIMESTAMP_TYPE, -1, "DD.Mon.YYYY"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DbDadElement element = dadOf(mapping("Field", c.text, {}))["Field"];
    EXPECT_EQ(element.type(), c.type);
    EXPECT_EQ(element.length(), c.length);
    EXPECT_EQ(element.format(), c.format);
  }
  EXPECT_THROW_TEXT(dadOf(mapping("Field", "Integer", {})), std::invalid_argument,
                    "Element Type defined in DAD [INTEGER] is not implemented yet");
  EXPECT_THROW(dadOf(mapping("Field", "CHAR", {})), std::runtime_error);
  EXPECT_THROW(DbDad("absent.dad", nullptr), std::runtime_error);
}

TEST(DbDad, KeepsTheFirstDefinitionOfANameAndTheLastTable) {
  DbDad dad = dadOf(mapping("Ref", "VARCHAR", {"a", "b"}) + mapping("Ref", "CLOB", {"c"}) +
                    "<attribute_node name='Bare' type='CLOB'><column name='d'/></attribute_node><table name='later'/>");
  EXPECT_EQ(dad.tableName(), "later");
  EXPECT_THAT(dad["Ref"].columnNames(), ElementsAre("a", "b"));
  EXPECT_EQ(dad["Bare"].type(), DataType::LARGE_CHAR_TYPE);
  EXPECT_THAT(dad["Bare"].columnNames(), IsEmpty());
  EXPECT_EQ(dad["Unknown"].type(), DbDadElement::UNDEFINED_TYPE);
}

class DbDadUploadTest : public Test {
 protected:
  DbDadUploadTest() {
    server.sql(R"(create table payments (ref text default 'unset', copy text, amount numeric(15,2), due date,
                                         note text, scan bytea))");
    database->Connect(server.connectionString());
  }

  /// Uploads the record, and takes these columns of its row out of the table.
  std::string stored(const std::string& record, bool typed, const std::string& columns) {
    dad.Upload(record, database.get(), typed);
    return server.sql("with taken as (delete from payments returning *) select " + columns + " from taken");
  }

  PrivateDatabase server;
  const std::unique_ptr<DatabaseProviderFactory> factory{DatabaseProvider::GetFactory(PrivateDatabase::PROVIDER)};
  const std::unique_ptr<Database> database{factory->createDatabase()};
  DbDad dad = dadOf(mapping("Ref", "CHAR(4)", {"ref", "copy"}) + mapping("Amount", "NUMERIC(15,2)", {"amount"}) +
                        mapping("Due", "DATEDD.MM.YYYY", {"due"}) + mapping("Note", "CLOB", {"note"}) +
                        mapping("Scan", "BLOBdecodebase64", {"scan"}),
                    factory.get());
};

TEST_F(DbDadUploadTest, StoresAttributesAndElementsAsText) {
  EXPECT_EQ(stored("<Batch> <Record Ref='R1' Other='x'><Amount>-12.50</Amount><!-- c --><Due>31.12.2026</Due>"
                   "<Note> a<b>b</b> </Note></Record></Batch>",
                   false, "ref, copy, amount, due, note || '.'"),
            "R1|R1|-12.50|2026-12-31| ab .");
  EXPECT_THAT(traceText(), HasSubstr("insert into payments ( ref, copy, amount, due, note ) "
                                     "values (?, ?, ?, TO_DATE( ?, 'DD.MM.YYYY' ), ?)"));
}

TEST_F(DbDadUploadTest, StoresHostileValuesUnchanged) {
  for (const std::string value :
       {"O'Brien \"x\"", "'); drop table payments; --", "a\\'b ? {call x} %s", "Ștefan 支付 💶"}) {
    for (const bool typed : {false, true}) {
      EXPECT_EQ(stored("<Record><Ref>" + value + "</Ref><Note>" + value + "</Note></Record>", typed, "ref, note"),
                value + "|" + value);
    }
  }
}

TEST_F(DbDadUploadTest, TypedFormBindsDatesDecodedBytesAndEmptyValues) {
  const std::string bytes{"\0\xff'", 3};
  EXPECT_EQ(stored("<Record><Ref/><Due>01.02.2026</Due><Scan>" + Base64::encode(bytes) + "</Scan></Record>", true,
                   "ref, due, encode(scan, 'hex')"),
            "|2026-02-01|00ff27");
  EXPECT_EQ(stored("<Record><Ref/><Scan>QUJD</Scan></Record>", false, "ref, encode(scan, 'escape')"), "unset|QUJD");
}

TEST_F(DbDadUploadTest, StoresAPasswordWithoutTracingIt) {
  dad = dadOf(mapping("Password", "VARCHAR", {"ref"}), factory.get());
  EXPECT_EQ(stored("<Record Password='hunter2'/>", false, "ref"), "hunter2");
  EXPECT_THAT(traceText(), AllOf(HasSubstr("Adding parameter [Password]"), Not(HasSubstr("hunter2"))));
}

TEST_F(DbDadUploadTest, LeavesTheTransactionToItsCaller) {
  database->BeginTransaction();
  EXPECT_EQ(stored("<Record Ref='R1'/>", false, "count(*)"), "0");
  database->EndTransaction(TransactionType::COMMIT);
  EXPECT_EQ(server.sql("select ref from payments"), "R1");
}

TEST_F(DbDadUploadTest, StoresNothingOfARecordThatItCannotUpload) {
  const auto upload = [&](const std::string& record, bool typed) { dad.Upload(record, database.get(), typed); };
  EXPECT_THROW_TEXT(upload("<Batch/>", false), std::runtime_error, "Missing record element");
  EXPECT_THROW_TEXT(upload("<Batch><a/><b/><Record Ref='R'/></Batch>", false), std::runtime_error,
                    "Missing record element");
  EXPECT_THROW(upload("<Record", false), std::runtime_error);
  EXPECT_THROW(upload("<Record Other='x'/>", false), DBErrorException);
  EXPECT_THROW(upload("<Record Ref='R' Amount='much'/>", false), DBErrorException);
  EXPECT_THROW(upload("<Record Ref='R' Amount='1'/>", true), std::invalid_argument);
  EXPECT_THROW(DbDad{}.Upload("<Record Ref='R'/>", database.get(), false), std::logic_error);
  EXPECT_EQ(server.sql("select count(*) from payments"), "0");
}

}  // namespace
}  // namespace Qirvo::Testing
