/*
 * Runs SQL through the provider's Database against a real server and checks what comes back, what
 * gets stored and which exception is thrown. The fixture holds two ways in: m_Database is the
 * connection under test, and m_Server.sql looks at the tables from another one, so it sees only
 * committed rows. Most tests create their tables and functions through m_Server, act through
 * m_Database, then compare either a row text built by rowsOf or the ids from storedIds. GoogleTest
 * constructs the fixture anew for each test, so no connection, cached statement or held cursor
 * passes from one test to the next.
 */
#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "Base64.h"
#include "DatabaseProvider.h"
#include "Expectations.h"
#include "PrivateDatabase.h"
#include "Sandbox.h"
#include "Statements.h"
#include "Waiting.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class Postgres : public testing::Test {
 protected:
  // The raw DataSet pointer goes straight to rowsOf, which deletes it.
  std::string query(const std::string& sql) { return rowsOf(m_Database->ExecuteQuery(TEXT, sql)); }
  // An update that touches no row makes this throw DBErrorException, so give it only statements
  // that change something, unless the failure is what the test wants.
  void execute(const std::string& sql) { m_Database->ExecuteNonQuery(TEXT, sql); }
  /// The ids in the table t, as another connection sees them.
  std::string storedIds() { return m_Server.sql("select string_agg(id::text, ',' order by id) from t"); }

  // Must stay declared before m_Database, whose initializer calls connect() on it. Members are
  // destroyed in reverse order, so the connection also closes before the server goes.
  PrivateDatabase m_Server;
  std::unique_ptr<Database> m_Database = m_Server.connect();
};

// The cast wraps after 255, so the 256 byte values repeat in order, zero bytes included;
// everyByte(400) is 102,400 bytes long.
std::string everyByte(int times) {
  std::string bytes;
  for (int i = 0; i < 256 * times; ++i) bytes += static_cast<char>(i);
  return bytes;
}

TEST_F(Postgres, StoresEveryKindOfParameter) {
  // The function is created as store and later called as "STORE", so the call must reach it
  // whatever the case of the name.
  m_Server.sql(R"(
      create table t(s smallint, i int, c text, v text, d date, l text, b bytea, e text, n text);
      create function store(smallint, int, text, text, date, text, bytea, text, text) returns void
          as 'insert into t values ($1, $2, $3, $4, $5, $6, $7, $8, $9)' language sql;)");
  const std::string large(100'000, 'x');
  // The ninth parameter gets a null indicator after its text was set. Column n must then be null,
  // which shows that the indicator wins over the text "ignored". The eighth is an empty string and
  // must stay one instead of turning into null.
  const auto values =
      arguments(smallInteger(-32768), integer(-2'000'000'000), text("Ştefan's €'); --"), text(std::string(300, 'v')),
                text("2026-01-02", DataType::DATE_TYPE), text(large + "€", DataType::LARGE_CHAR_TYPE),
                text(everyByte(400), DataType::BINARY), text(""), text("ignored"));
  *static_cast<ODBCIndicator::Value*>(values[8]->getIndicatorValue()) = ODBCIndicator::NULL_DATA;

  // The same parameters serve a direct statement and then a cached procedure call, so neither may
  // alter them.
  m_Database->ExecuteNonQuery(TEXT, "insert into t values (?, ?, ?, ?, ?, ?, ?, ?, ?)", values);
  m_Database->ExecuteNonQueryCached(SP, "STORE", values);

  // Grouping by the columns merges the two rows only if both ways stored the same values; a
  // difference would give two groups with a count of 1. Postgres counts characters in length(), so
  // 100,000 x and one € make 100001, although the € takes three bytes in UTF-8.
  EXPECT_EQ(m_Server.sql("select count(*), s, i, c, length(v), d, length(l), right(l, 2), e = '', n is null from t "
                         "group by s, i, c, v, d, l, e, n"),
            "2|-32768|-2000000000|Ştefan's €'); --|300|2026-01-02|100001|x€|t|t");
  // Postgres breaks its base64 output into lines, so the newlines are taken out before the
  // comparison. EXPECT_TRUE with == keeps a failure from printing two strings of more than 136,000
  // characters.
  EXPECT_TRUE(m_Server.sql("select distinct translate(encode(b, 'base64'), e'\\n', '') from t") ==
              Base64::encode(everyByte(400)));
}

TEST_F(Postgres, ReadsValuesWhole) {
  // Several lengths lie around 4096 bytes: 4095 x, then 4094 x and a three-byte € for 4097 bytes
  // in 4095 characters, then exactly 4096. A read that works in pieces could lose or split a
  // character there. Binary values come back as base64: the bytes 00 ff 00 give "AP8A".
  const struct {
    const char* expression;
    std::string value;
  } cases[] = {{"-123.45::numeric(5,2)", "-123.45"},
               {"-1", "-1"},
               {"(-7)::smallint", "-7"},
               {"5000000000", "5000000000"},
               {"-9223372036854775807", "-9223372036854775807"},
               {"'ăîșțâ'::varchar(5)", "ăîșțâ"},
               {"'2026-01-02 10:05:33'::timestamp", "2026-01-02 10:05:33"},
               {"repeat('x', 4095)::varchar", std::string(4095, 'x')},
               {"repeat('x', 4094) || '€'", std::string(4094, 'x') + "€"},
               {"repeat('x', 4096)", std::string(4096, 'x')},
               {"('<a>' || repeat('x', 1000000) || '</a>')::xml", "<a>" + std::string(1'000'000, 'x') + "</a>"},
               {"'\\x00ff00'::bytea", "AP8A"},
               {"''::bytea", ""},
               {"repeat('x', 4096)::bytea", Base64::encode(std::string(4096, 'x'))},
               {"repeat('x', 100000)::bytea", Base64::encode(std::string(100'000, 'x'))}};
  for (const auto& c : cases) {
    const std::string row = query("select " + std::string{c.expression} + " as v");
    // A failure prints the size and the first 80 bytes only, since one case is over a million
    // bytes long.
    EXPECT_TRUE(row == "V=" + c.value) << c.expression << " gave " << row.size() << " bytes: " << row.substr(0, 80);
  }
}

TEST_F(Postgres, ReturnsRowsWithNamedColumnsAndNullsAsEmpty) {
  // Cells follow the order of their upper-case names and not that of the select list, hence W
  // before Z. A null reads as an empty string in text and binary columns but as 0 in the integer
  // ones, so this output cannot tell a null number from a zero.
  EXPECT_EQ(query("select * from (values ('a', 1, 2::smallint, 'b'::bytea), (null, null, null, null)) t(z, y, x, w)"),
            "W=Yg== X=2 Y=1 Z=a; W= X=0 Y=0 Z=");
  // Of two columns with the same name the first is kept and the second is dropped.
  EXPECT_EQ(query("select 1 as a, 'second' as a, 3 as b"), "A=1 B=3");
  // Postgres cuts identifiers after 63 bytes by default, so this is the longest column name it
  // gives back.
  EXPECT_EQ(query("select 1 as " + std::string(63, 'n')), std::string(63, 'N') + "=1");
  EXPECT_EQ(query("select 1 where false"), "");
  EXPECT_EQ(query("show client_encoding"), "CLIENT_ENCODING=UTF8");
  // The last argument limits the rows: 3 of the 9 are returned.
  EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(TEXT, "select generate_series(1, 9) as n", false, 3)), "N=1; N=2; N=3");
}

TEST_F(Postgres, ConvertsAResultToXml) {
  const std::unique_ptr<DataSet> set{m_Database->ExecuteQuery(
      TEXT, "select * from (values (' <é> ', -1, 'b'::bytea), ('x', 5000000000, 'c')) t(name, id, data)")};
  // With trimming on, the spaces around <é> disappear, while the markup characters are escaped.
  // Both rows end up in one Record element, one after the other, and only the binary cells carry a
  // dt attribute.
  const DocumentPtr document{Database::ConvertToXML(set.get(), true)};
  EXPECT_EQ(XmlUtil::SerializeNodeToString(document->getDocumentElement(), XmlUtil::COMPACT),
            R"(<TableName><Record><DATA dt="bin.base64">Yg==</DATA><ID>-1</ID><NAME>&lt;é&gt;</NAME>)"
            R"(<DATA dt="bin.base64">Yw==</DATA><ID>5000000000</ID><NAME>x</NAME></Record></TableName>)");
}

TEST_F(Postgres, PassesArraysOfAnyLengthToACachedFunction) {
  m_Server.sql(R"(create function joined(text, text[], int) returns table(result text)
                      as $$ select $1 || array_to_string($2, '+') || $3 $$ language sql)");
  // The three calls below use one cached statement with 2, 3 and 2 elements, so the number of
  // elements must not be fixed by the first call.
  const auto joined = [&](const std::vector<std::string>& elements) {
    return rowsOf(m_Database->ExecuteQueryCached(SP, "joined", arguments(text("<"), array(elements), integer(7))));
  };
  EXPECT_EQ(joined({"a", "b'"}), "RESULT=<a+b'7");
  // array_to_string leaves out nulls, so a null in the middle would give "c+é". The two plus signs
  // prove that the empty element arrives as an empty string.
  EXPECT_EQ(joined({"c", "", "é"}), "RESULT=<c++é7");
  EXPECT_EQ(joined({"x", "y"}), "RESULT=<x+y7");
}

TEST_F(Postgres, FillsOutputParameters) {
  // Parameter n goes both ways: 5 is sent and -5 is written back into the same object. The other
  // four are only filled.
  m_Server.sql(R"(create function answer(inout n int, out t text, out s smallint, out b bytea, out nothing text)
                      as $$ select -n, 'né', (-3)::smallint, '\x410042'::bytea, null $$ language sql)");
  const auto values =
      arguments(integer(5, DataParameterBase::INPUT_OUTPUT), output(DataType::CHAR_TYPE, 50),
                output(DataType::SHORTINT_TYPE), output(DataType::BINARY, 50), output(DataType::CHAR_TYPE, 50));
  m_Database->ExecuteNonQuery(SP, "answer", values);

  EXPECT_EQ(values[0]->getLong(), -5);
  EXPECT_EQ(values[1]->getString(), "né");
  EXPECT_EQ(values[2]->getShort(), -3);
  // An output parameter holds the raw bytes, not the base64 text that a result column gives. The
  // length 3 is needed because a plain literal would end at the zero byte.
  EXPECT_EQ(values[3]->getString(), std::string("A\0B", 3));
  EXPECT_TRUE(values[4]->isNULLValue());
  EXPECT_EQ(values[4]->getString(), "");
}

TEST_F(Postgres, SendsNoMoreThanItsBufferAfterAnAnswerWasCut) {
  // The function records how many bytes it was sent and then answers with 100, far more than the
  // parameter has room for.
  m_Server.sql(R"(create table t(id int);
      create function grow(inout b bytea) as
          $$ insert into t values (length(b)); select repeat('x', 100)::bytea $$ language sql)");
  // Setting a text of 3 bytes makes the buffer 4 bytes long, one more than the value.
  const auto values = arguments(text("abc", DataType::BINARY));
  values[0]->setDirection(DataParameterBase::INPUT_OUTPUT);
  EXPECT_THROW(m_Database->ExecuteNonQuery(SP, "grow", values), DBWarningException);
  EXPECT_THROW(m_Database->ExecuteNonQuery(SP, "grow", values), DBWarningException);
  // The first call sends the 3 bytes of "abc". Its answer of 100 bytes is cut, and the second call
  // sends 4, the size of the buffer, instead of the 100 that the answer reported. Both rows are
  // stored although both calls threw the warning.
  EXPECT_EQ(storedIds(), "3,4");
}

TEST_F(Postgres, FollowsARefCursorWithAndWithoutATransaction) {
  // Postgres closes such a cursor when its transaction ends, so calling the function and reading
  // the cursor have to share one transaction even if the caller began none. The insert shows
  // whether that transaction was committed.
  m_Server.sql(R"(
      create table t(id int);
      create function take(n int) returns refcursor as $$ declare c refcursor; begin
          insert into t values (n);
          open c for select generate_series(1, 2) / n as id; return c; end $$ language plpgsql;)");
  const auto take = [&](int n) { return rowsOf(m_Database->ExecuteQueryCached(SP, "take", arguments(integer(n)))); };

  // Integer division shapes the rows: n = 1 gives 1 and 2, n = 2 gives 0 and 1.
  EXPECT_EQ(take(1), "ID=1; ID=2");
  // The division fails while the cursor is read, after the insert has run inside the function. The
  // stored ids "1,5" below prove that the 0 was rolled back.
  EXPECT_THROW_TEXT(m_Database->ExecuteQuery(SP, "take", arguments(integer(0)), true), DBErrorException,
                    HasSubstr("division by zero"));
  EXPECT_FALSE(m_Database->CursorHeld());
  // Visible to the other connection at once, so the failed call left no transaction open behind
  // it.
  execute("insert into t values (5)");
  EXPECT_EQ(storedIds(), "1,5");

  m_Database->BeginTransaction();
  EXPECT_EQ(take(2), "ID=0; ID=1");
  // The caller's transaction covers the function call, so the 2 that take(2) inserted goes with
  // the rollback.
  m_Database->EndTransaction(ROLLBACK);
  EXPECT_EQ(storedIds(), "1,5");

  // A transaction that went with its connection does not hold the cursor open, and still cannot be committed.
  m_Database->BeginTransaction();
  m_Database->Connect(m_Server.connectionString());
  EXPECT_EQ(take(1), "ID=1; ID=2");
  EXPECT_THROW(m_Database->EndTransaction(COMMIT), DBErrorException);
}

TEST_F(Postgres, GivesNoMoreRowsThanAskedOfAQueryOrARefCursor) {
  m_Server.sql(R"(create function five() returns refcursor as $$ declare c refcursor; begin
                      open c for select generate_series(1, 5) as id; return c; end $$ language plpgsql)");
  // The largest signed 32-bit number, 2147483647. The counts above it would turn negative in a
  // signed 32-bit variable and must still give all five rows, as does 0, which sets no limit.
  constexpr unsigned int largestCount = std::numeric_limits<std::int32_t>::max();
  const std::string all = "ID=1; ID=2; ID=3; ID=4; ID=5";
  const struct {
    unsigned int fetchRows;
    std::string rows;
  } cases[] = {{0, all}, {1, "ID=1"},         {2, "ID=1; ID=2"},       {5, all},
               {9, all}, {largestCount, all}, {largestCount + 1, all}, {std::numeric_limits<unsigned int>::max(), all}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fetchRows);
    // The same limit is checked on a ref cursor, on a ref cursor from a cached call and on a plain
    // query.
    EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(SP, "five", false, c.fetchRows)), c.rows);
    EXPECT_EQ(rowsOf(m_Database->ExecuteQueryCached(SP, "five", ParametersVector{}, false, c.fetchRows)), c.rows);
    EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(TEXT, "select generate_series(1, 5) as id", false, c.fetchRows)), c.rows);
  }
}

TEST_F(Postgres, RefusesANullParameterBeforeTheStatementRuns) {
  m_Server.sql(R"(create table t(id int);
      create function keep(int, text[], int) returns int as 'insert into t values ($1) returning $3' language sql)");
  // place counts from 1, as the message does, so place 2 picks nulls[1], where the array is
  // missing. The vectors are built again for each call.
  const auto refused = [&](int place, const std::function<void(const ParametersVector&)>& run) {
    const ParametersVector nulls[] = {arguments(ParameterPtr{}, array({"a"}), integer(3)),
                                      arguments(integer(1), ParameterPtr{}, integer(3)),
                                      arguments(integer(1), array({"a", "b"}), ParameterPtr{})};
    EXPECT_THROW_TEXT(run(nulls[place - 1]), std::invalid_argument,
                      "Parameter [" + std::to_string(place) + "] is null");
  };
  for (int place = 1; place <= 3; ++place) {
    SCOPED_TRACE(place);
    refused(place, [&](const ParametersVector& values) { m_Database->ExecuteNonQuery(SP, "keep", values); });
    refused(place, [&](const ParametersVector& values) { m_Database->ExecuteNonQueryCached(SP, "keep", values); });
    // The delete matters only if the call returns a set against expectation. Asking for a held
    // cursor here lets the check after the loop show that a refused call leaves none.
    refused(place, [&](const ParametersVector& values) { delete m_Database->ExecuteQuery(SP, "keep", values, true); });
    refused(place, [&](const ParametersVector& values) {
      // Four placeholders meet three values, yet the expected message names the null, so the
      // search for nulls comes before any complaint about the count.
      m_Database->ExecuteNonQuery(TEXT, "insert into t values (?), (?), (?), (?)", values);
    });
    refused(place, [&](const ParametersVector& values) {
      delete m_Database->ExecuteQueryCached(TEXT, "select ? as a, ? as b, ? as c, ? as d", values);
    });
  }
  EXPECT_FALSE(m_Database->CursorHeld());
  // string_agg gives null when there are no rows, and that reads as an empty text here.
  EXPECT_EQ(storedIds(), "");

  // After the refusals the same function still runs with complete parameters. Its single value
  // comes back in a column named after the function.
  EXPECT_EQ(rowsOf(m_Database->ExecuteQueryCached(SP, "keep", arguments(integer(1), array({"a"}), integer(3)))),
            "KEEP=3");
  EXPECT_EQ(storedIds(), "1");
}

TEST_F(Postgres, TakesOnlyAWholePortalNameForARefCursor) {
  // Table t has one row so that a delete that did run would show in the ids at the end.
  m_Server.sql(R"(
      create table t as select 1 as id;
      create function echo(text) returns table(v text) as 'select $1' language sql;
      create function numbers() returns table(n int) as 'select generate_series(7, 9)' language sql;)");
  const auto echo = [&](const std::string& value) {
    return rowsOf(m_Database->ExecuteQuery(SP, "echo", arguments(text(value))));
  };

  const std::string attack = R"(<unnamed portal 1>"; delete from t; -->)";
  // The text begins like a portal name but goes on after it, so it is data and comes back
  // unchanged.
  EXPECT_EQ(echo(attack), "V=" + attack);
  EXPECT_EQ(echo(""), "V=");
  // Here the closing bracket comes last, but what stands before it is no number. Such a value is
  // refused and is never put into a statement.
  EXPECT_THROW_TEXT(echo(R"(<unnamed portal 1"; delete from t; -->)"), std::runtime_error,
                    testing::EndsWith("targetInvalid portal number."));
  EXPECT_THROW_TEXT(echo("<unnamed portal 0>"), std::runtime_error, "Invalid portal number");
  // Only the result of a procedure call is followed as a cursor. A plain query returns the same
  // text as a value, even with a valid number in it.
  EXPECT_EQ(query("select '<unnamed portal 3>' as v"), "V=<unnamed portal 3>");
  EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(SP, "numbers", false, 1)), "N=7");
  EXPECT_EQ(storedIds(), "1");
}

TEST_F(Postgres, UpdatesTheRowThatAHeldCursorIsOn) {
  m_Server.sql("create table t as select generate_series(1, 300) as id, 0 as mark");
  // The text is run and cached without a cursor first, which sets mark to 1 in all 300 rows. The
  // later calls with the same text must touch one row only, so the cached form must not be used
  // for them as it stands.
  const std::string update = "update t set mark = mark + 1";
  m_Database->ExecuteNonQueryCached(TEXT, update);
  EXPECT_EQ(m_Database->getLastNumberofAffectedRows(), 300);

  m_Database->BeginTransaction();
  // A held cursor gives one row at a time, although 200 are asked for.
  EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(TEXT, "select id from t where id > 1", true, 200)), "ID=2");
  EXPECT_TRUE(m_Database->CursorHeld());
  EXPECT_THROW_TEXT(m_Database->ExecuteQuery(TEXT, "select 1", true), std::runtime_error,
                    "Multiple hold cursor invocation not supported");
  // After the rewind the update still has to hit row 2, the row last given out.
  m_Database->RewindCursor();
  m_Database->ExecuteNonQueryCached(TEXT, update, true);
  m_Database->ReleaseCursor();
  EXPECT_FALSE(m_Database->CursorHeld());

  EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(TEXT, "select id from t where id > ?", arguments(integer(8)), true, 1)),
            "ID=9");
  m_Database->ExecuteNonQueryCached(TEXT, update, true);
  // The second cursor is still held here, so the commit has to work without ReleaseCursor.
  m_Database->EndTransaction(COMMIT);
  // All rows got 1 from the first update; only rows 2 and 9 got a second one, each from its own
  // cursor.
  EXPECT_EQ(m_Server.sql("select id, mark from t where mark <> 1 order by id"), "2|2\n9|2");
}

TEST_F(Postgres, AHeldCursorKeepsNoOtherStatementFromCommitting) {
  m_Server.sql("create table t as select 1 as id");
  EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(TEXT, "select id from t", true, 1)), "ID=1");
  // No transaction was begun, so this insert must be committed by itself while the cursor stays
  // open.
  execute("insert into t values (2)");
  EXPECT_EQ(storedIds(), "1,2");

  m_Server.restart();
  EXPECT_THROW(execute("insert into t values (3)"), DBErrorException);
  // The cursor went with the old connection, so connecting again has to clear the held state as
  // well.
  m_Database->Connect(m_Server.connectionString());
  EXPECT_FALSE(m_Database->CursorHeld());
}

TEST_F(Postgres, ShowsOthersOnlyWhatIsCommitted) {
  m_Server.sql("create table t(id int primary key)");
  m_Database->BeginTransaction();
  execute("insert into t values (1)");
  // Postgres by itself refuses further work in a transaction after an error and turns its commit
  // into a rollback. Here the failed insert must cost only itself: row 1 is committed below.
  EXPECT_THROW(execute("insert into t values (1)"), DBErrorException);
  EXPECT_TRUE(m_Database->IsConnected());
  EXPECT_EQ(storedIds(), "");
  m_Database->EndTransaction(COMMIT);
  EXPECT_EQ(storedIds(), "1");

  m_Database->BeginTransaction();
  execute("insert into t values (2)");
  m_Database->EndTransaction(ROLLBACK);
  execute("insert into t values (3)");
  EXPECT_EQ(storedIds(), "1,3");

  m_Database->BeginTransaction();
  execute("insert into t values (4)");
  // Destroys the connection in the middle of a transaction; row 4 must not be kept.
  m_Database.reset();
  // The server notices a closed connection a little later, so this waits until one TCP session is
  // left. Sessions over a Unix socket have the port -1 and background processes have none, so
  // neither is counted.
  EXPECT_TRUE(
      eventually([&] { return m_Server.sql("select count(*) from pg_stat_activity where client_port > 0") == "1"; }));
  EXPECT_EQ(storedIds(), "1,3");
}

// Returns a copy of the error, or nothing if the work succeeds. Exceptions of other types pass
// through and fail the test.
std::optional<DBErrorException> refusalOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const DBErrorException& error) {
    return error;
  }
  return std::nullopt;
}

// "none" means that nothing was thrown. It differs from an empty code, which belongs to an error
// without a state from the server.
std::string codeOf(const std::function<void()>& work) {
  const auto refusal = refusalOf(work);
  return refusal ? refusal->code() : "none";
}

TEST_F(Postgres, ReportsACommitThatTheServerRefuses) {
  // A deferred constraint is checked at commit, so the inserts of duplicates succeed and
  // EndTransaction is the call that fails.
  m_Server.sql("create table t(id int unique deferrable initially deferred)");
  m_Database->BeginTransaction();
  execute("insert into t values (1), (1)");
  EXPECT_THROW_TEXT(m_Database->EndTransaction(COMMIT), DBErrorException,
                    AllOf(HasSubstr("[ODBCDatabase::EndTransaction - end transaction : "), HasSubstr("23505")));
  // The refused commit must also end the transaction: this insert is committed alone, and neither
  // 1 is stored.
  execute("insert into t values (2)");
  EXPECT_EQ(storedIds(), "2");

  m_Database->BeginTransaction();
  execute("insert into t values (3), (3)");
  EXPECT_EQ(codeOf([&] { m_Database->EndTransaction(COMMIT); }), "23505");
}

TEST_F(Postgres, GivesTheStateOfARefusedStatementAsItsCode) {
  m_Server.sql("create table t(id int check (id > 0), name varchar(2))");
  // The last case is no refusal by the server: the update finds no row, and the error raised for
  // that has an empty code.
  const struct {
    const char *statement, *state;
  } cases[] = {{"insert into t values (0, 'a')", "23514"},
               {"insert into t values (1, 'abc')", "22001"},
               {"insert into absent values (1)", "42P01"},
               {"update t set id = 2 where false", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(codeOf([&] { execute(c.statement); }), c.state);
  }
  m_Server.sql("alter database postgres set default_transaction_read_only = on");
  // The new default applies only to sessions that start after it was set, so the test needs a
  // second connection.
  const auto readOnly = m_Server.connect();
  EXPECT_EQ(codeOf([&] { readOnly->ExecuteNonQuery(TEXT, "insert into t values (1, 'a')"); }), "25006");
}

TEST_F(Postgres, GivesTheFirstLineOfARefusalAsItsReason) {
  m_Server.sql(R"(create table t(id int check (id > 0), name text unique deferrable initially deferred);
      create function refuse(text) returns int as $$ begin raise exception '%', $1; end $$ language plpgsql;)");
  execute("insert into t values (1, 'secret')");
  // Postgres adds a detail line with the values of the failing row. The reason must end before it,
  // even if a value contains a line break and a made-up "DETAIL:", and a carriage return ends the
  // line too.
  const struct {
    const char* statement;
    std::string reason;
  } cases[] = {{"insert into t values (0, e'secret\\nDETAIL: made up')",
                R"(ERROR: new row for relation "t" violates check constraint "t_id_check")"},
               {"select refuse(e'first\\rsecond\\nthird')", "ERROR: first"},
               {"insert into absent values (1)", R"(ERROR: relation "absent" does not exist;)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    const auto refusal = refusalOf([&] { execute(c.statement); });
    // ASSERT stops the test here, since the next line would read an empty optional.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason(), c.reason);
  }

  m_Database->BeginTransaction();
  execute("insert into t values (2, 'secret')");
  const auto refusal = refusalOf([&] { m_Database->EndTransaction(COMMIT); });
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->reason(), R"(ERROR: duplicate key value violates unique constraint "t_name_key")");
  // The full text still holds the duplicate value, so of the two only reason() leaves out the
  // row's data.
  EXPECT_THAT(refusal->what(), HasSubstr("secret"));
}

TEST_F(Postgres, WarnsOfANoticeAndFailsAnUpdateOfNothing) {
  m_Server.sql(R"(
      create table t(id int);
      create function noisy() returns int as $$ begin
          insert into t values (1); raise notice 'careful'; return 4; end $$ language plpgsql;
      create function failing() returns int as $$ begin raise '%!', repeat('long ', 400); end $$ language plpgsql;)");
  // The warning is thrown after the work is done. The insert stays, so calling again after this
  // exception stores a second row, as "1,1" shows. ExecuteQuery returns its rows in spite of the
  // same notice.
  EXPECT_THROW_TEXT(m_Database->ExecuteNonQuery(SP, "noisy"), DBWarningException, HasSubstr("careful"));
  EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(SP, "noisy")), "NOISY=4");
  EXPECT_EQ(storedIds(), "1,1");
  // The inner brackets are empty because the server reported no error; the statement merely
  // changed nothing.
  EXPECT_THROW_TEXT(execute("update t set id = 2 where false"), DBErrorException,
                    "Database operation error [Execute statement failed []]");
  // The message is 2001 characters long, and the "!" is its last, so finding it shows that the end
  // was not cut off.
  EXPECT_THROW_TEXT(m_Database->ExecuteQuery(SP, "failing"), DBErrorException, HasSubstr("long !"));
}

TEST_F(Postgres, RecoversAfterTheServerIsRestarted) {
  m_Server.sql("create table t(id int)");
  // The statement is cached, so after a reconnect it has to work on a connection that has never
  // seen it.
  const auto insert = [&](int id) {
    m_Database->ExecuteNonQueryCached(TEXT, "insert into t values (?)", arguments(integer(id)));
  };
  const auto reconnect = [&] {
    // The loss is known only after a call has failed, so each use of this follows a failed call.
    EXPECT_FALSE(m_Database->IsConnected());
    m_Database->Connect(m_Server.connectionString());
    EXPECT_TRUE(m_Database->IsConnected());
  };

  m_Database->BeginTransaction();
  insert(1);
  m_Server.restart();
  EXPECT_THROW(m_Database->EndTransaction(COMMIT), DBErrorException);
  reconnect();

  m_Database->BeginTransaction();
  insert(2);
  m_Server.restart();
  EXPECT_THROW(insert(3), DBErrorException);
  EXPECT_THROW(m_Database->EndTransaction(COMMIT), DBErrorException);
  // A rollback on a lost connection must not throw, since the server has already dropped the work,
  // while the commit before it has to report the loss.
  m_Database->EndTransaction(ROLLBACK);
  reconnect();

  insert(4);
  m_Server.restart();
  EXPECT_THROW(m_Database->ExecuteQuery(SP, "now"), DBErrorException);
  reconnect();
  insert(5);
  // Row 4 was committed before the restart and survives it; 1 and 2 were in open transactions and
  // are gone.
  EXPECT_EQ(storedIds(), "4,5");
}

TEST_F(Postgres, SaysWhyItCannotConnectWithoutShowingThePassword) {
  const ShortPauses shortPauses{1000};
  // The password contains "secret", so searching for that word finds it in the exception and,
  // below, in the trace.
  EXPECT_THROW_TEXT(m_Database->Connect({m_Server.dataSource(), PrivateDatabase::USER, "wrong-secret"}),
                    DBErrorException, AllOf(HasSubstr("authentication failed"), Not(HasSubstr("secret"))));
  EXPECT_FALSE(m_Database->IsConnected());
  EXPECT_THAT(traceText(), AllOf(HasSubstr("authentication failed"), Not(HasSubstr("secret"))));
}

}  // namespace
}  // namespace Qirvo::Testing
