#include <gmock/gmock.h>
#include <sqlext.h>

#include <functional>
#include <stop_token>

#include "Base64.h"
#include "Db2DatabaseFactory.h"
#include "Expectations.h"
#include "InformixDatabase.h"
#include "InformixDatabaseFactory.h"
#include "RecordingDriver.h"
#include "Sandbox.h"
#include "SqlServerDatabaseFactory.h"
#include "Statements.h"
#include "Waiting.h"

namespace Qirvo::Testing {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr char CONNECT[] = "connect recorded/recorded-secret";
constexpr char INJECTED[] = "Detailed ODBC error information :  SQLSTATE: HY000 SQLCODE: -1 SQLMESSAGE: injected";

std::string asError(const std::string& text) { return "Database operation error [" + text + "]"; }

class Recorded : public testing::Test {
 protected:
  void use(DatabaseProviderFactory&& factory) {
    m_Database.reset();
    m_Database = m_Driver.connect(std::move(factory));
  }
  std::vector<std::string> calls() { return m_Driver.takeCalls(); }
  void beginWork() {
    m_Database->BeginTransaction();
    m_Database->ExecuteNonQuery(TEXT, "work");
    calls();
  }

  const ShortPauses m_ShortPauses{1000};
  RecordingDriver m_Driver;
  std::unique_ptr<Database> m_Database = m_Driver.connect(Db2DatabaseFactory{});
};

// ---- What is sent

TEST_F(Recorded, EachProviderHasItsCallText) {
  const auto expectTexts = [&](DatabaseProviderFactory&& factory, const std::string& none, const std::string& two) {
    use(std::move(factory));
    m_Database->ExecuteNonQuery(SP, "P");
    m_Database->ExecuteNonQuery(SP, "P", arguments(text("a"), integer(-2)));
    EXPECT_THAT(calls(), ElementsAre("prepare " + none, "execute", "prepare " + two, "execute [a] [-2]"));
  };
  expectTexts(Db2DatabaseFactory{}, "CALL P(  )", "CALL P(  ? , ?  )");
  expectTexts(InformixDatabaseFactory{}, "{call P(  )}", "{call P(  ? , ?  )}");
  expectTexts(SqlServerDatabaseFactory{}, "{call P}", "{call P(  ? , ? )}");
  expectTexts(PostgresDatabaseFactory{}, "{CALL P()}", "{CALL P( ? , ? )}");

  m_Database->ExecuteNonQuery(SP, "P", arguments(text("a"), array({"b", "c"}), array({}), smallInteger(4)));
  EXPECT_THAT(calls(), ElementsAre("prepare {CALL P( ? ,ARRAY[  ? , ?  ],ARRAY[  ], ? )}", "execute [a] [b] [c] [4]"));
}

TEST_F(Recorded, AHeldCursorIsNamedInPositionedStatements) {
  m_Driver.answer({{{"id"}}, {{"1"}, {"2"}}});
  m_Database->RewindCursor();
  m_Database->ExecuteNonQueryCached(TEXT, "DELETE", true);
  EXPECT_EQ(rowsOf(m_Database->ExecuteQuery(TEXT, "SELECT", true, 5)), "ID=1");
  m_Database->RewindCursor();
  m_Database->ExecuteNonQueryCached(TEXT, "DELETE", true);
  EXPECT_THAT(calls(),
              ElementsAre("prepare DELETE WHERE CURRENT OF bad_cursor", "execute", "cursor type 1",
                          "prepare SELECT FETCH FIRST 5 ROWS ONLY", "cursor name CURSNAME", "execute", "count columns",
                          "position 1", "prepare DELETE WHERE CURRENT OF CURSNAME", "execute"));

  m_Driver.fail("position", {.result = SQL_SUCCESS_WITH_INFO});
  EXPECT_THROW_TEXT(m_Database->RewindCursor(), std::runtime_error,
                    std::string{"ODBCDatabase::RewindCursor - set cursor position : "} + INJECTED);
  m_Database->Disconnect();
  EXPECT_FALSE(m_Database->CursorHeld());
  EXPECT_EQ(m_Driver.openHandles(), 0);
}

TEST_F(Recorded, ColumnsAreDescribedOnceForTheSameTextAndQueryType) {
  const auto describes = [&](const std::string& statement, unsigned int fetchRows) {
    EXPECT_EQ(rowsOf(m_Database->ExecuteQueryCached(TEXT, statement, false, fetchRows)), "A=x B=Yg== C=-5");
    return calls().back() == "count columns";
  };
  m_Driver.answer({{{"a"}, {"b", SQL_VARBINARY}, {"c", SQL_BIGINT}}, {{"x", "b", "-5"}}});
  EXPECT_TRUE(describes("Q", 0));
  EXPECT_FALSE(describes("Q", 0));
  EXPECT_TRUE(describes("Q", 9));

  m_Database->ExecuteNonQueryCached(TEXT, "N");
  EXPECT_TRUE(describes("N", 0));

  m_Driver.fail("fetch");
  EXPECT_THROW(describes("F", 0), DBErrorException);
  EXPECT_TRUE(describes("F", 0));
}

TEST_F(Recorded, ValuesOfUnknownLengthAreReadWhole) {
  std::string value;
  for (int i = 0; i < 9000; ++i) value += std::to_string(i);
  m_Driver.answer({{{"a", SQL_DECIMAL}, {"b", SQL_LONGVARBINARY}}, {{value, value + value}}});
  const std::unique_ptr<DataSet> set{m_Database->ExecuteQuery(SP, "P")};

  EXPECT_TRUE(set->getCellValue(0, "A")->getString() == value);
  EXPECT_EQ(set->getCellValue(0, "A")->getDimension(), 12U);
  EXPECT_EQ(set->getCellValue(0, "A")->getScale(), 2);
  EXPECT_TRUE(set->getCellValue(0, "B")->getString() == Base64::encode(value + value));
}

// ---- Failed statements

TEST_F(Recorded, AFailedQueryNamesItsStepAndHoldsNoCursor) {
  const struct {
    const char *call, *failure, *location;
    short sqlType = SQL_VARCHAR;
  } cases[] = {{"allocate statement", "Alloc [statement] handle failed"},
               {"cursor type", "Set cursor attribute failed"},
               {"prepare", "Prepare statement failed", "ODBCDatabase::Prepare"},
               {"bind", "Bind parameter failed"},
               {"cursor name", "Set cursor name failed"},
               {"execute", "Execute statement failed", "ODBCDatabase::ExecuteQuery"},
               {"count columns", "Getting the number of result columns failed"},
               {"describe", "Get column description failed"},
               {"fetch", "Fetch data failed", "ODBCDatabase::getDataSet"},
               {"get data", "Fetch data failed", "ODBCDatabase::getDataSet", SQL_INTEGER},
               {"get data", "Get Blob length failed", "ODBCDatabase::getDataSet", SQL_BINARY},
               {"get cursor name", "Get cursor name failed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    m_Driver.answer({{{"a", c.sqlType}}, {{"1"}}});
    m_Driver.fail(c.call);
    const std::string expected = std::string{c.failure} + " [" + INJECTED + "]";
    try {
      rowsOf(m_Database->ExecuteQuery(SP, "P", arguments(integer(1)), true));
      ADD_FAILURE();
    } catch (const DBErrorException& error) {
      EXPECT_EQ(error.what(), asError(expected));
      EXPECT_EQ(error.getAdditionalInfo("statement"), "CALL P(  ?  )");
      EXPECT_STREQ(error.getAdditionalInfo("location").c_str(), c.location);
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(error.what(), expected);
      EXPECT_EQ(c.location, nullptr);
    }
    EXPECT_FALSE(m_Database->CursorHeld());
    EXPECT_EQ(m_Driver.openHandles(), 1);
  }
}

TEST_F(Recorded, ANonQueryCountsItsRowsOnlyOnPlainSuccess) {
  m_Driver.fail("execute", {.result = SQL_SUCCESS_WITH_INFO});
  EXPECT_THROW_TEXT(m_Database->ExecuteNonQuery(SP, "P"), DBWarningException,
                    std::string{"Database operation warning [Execute statement failed ["} + INJECTED + "]] ");
  m_Driver.fail("row count");
  EXPECT_THROW_TEXT(m_Database->ExecuteNonQuery(SP, "P"), DBErrorException,
                    HasSubstr("[Could not get number of affected rows ["));
  EXPECT_EQ(m_Database->getLastNumberofAffectedRows(), 0);

  m_Driver.fail("close");
  m_Database->ExecuteNonQuery(SP, "P");
  EXPECT_EQ(m_Database->getLastNumberofAffectedRows(), 1);
  EXPECT_THAT(traceText(), HasSubstr("Free statement handle failed ["));
  EXPECT_EQ(m_Driver.openHandles(), 1);
}

TEST_F(Recorded, WhatCannotBeSentIsRefusedBeforeItRuns) {
  EXPECT_THROW_TEXT(m_Database->ExecuteNonQuery(SP, "P", arguments(integer(1), parameter(DataType::TIMESTAMP_TYPE))),
                    std::logic_error, "Timestamp parameter [2] holds no value");
  EXPECT_THROW_TEXT(m_Database->ExecuteNonQuery(DataCommand::COMMAND_TYPE{2}, "P"), std::runtime_error,
                    "Command types supported by ExecuteQuery : SP|TEXT");
  EXPECT_THROW_TEXT(m_Database->EndTransaction(TransactionType::TRANSACTION_TYPE{2}), std::invalid_argument, "type");
  EXPECT_THAT(calls(), ElementsAre("prepare CALL P(  ? , ?  )"));
}

TEST_F(Recorded, EveryDiagnosticRecordIsKeptHoweverLong) {
  const std::string longMessage = std::string(900, 'x') + "!";
  m_Driver.fail("execute", {{{"42000", 7, longMessage}, {}}});
  EXPECT_THROW_TEXT(m_Database->ExecuteNonQuery(SP, "P"), DBErrorException,
                    AllOf(HasSubstr("SQLSTATE: 42000 SQLCODE: 7 SQLMESSAGE: " + longMessage), HasSubstr(INJECTED)));
}

// ---- Transactions

TEST_F(Recorded, OnlySqlServerStaysInManualCommit) {
  beginWork();
  m_Database->EndTransaction(COMMIT);
  EXPECT_THAT(calls(), ElementsAre("commit", "autocommit on"));

  use(SqlServerDatabaseFactory{});
  m_Database->BeginTransaction();
  m_Database->EndTransaction(COMMIT);
  m_Database->EndTransaction(ROLLBACK);
  EXPECT_THAT(calls(), ElementsAre("autocommit off", "commit", "rollback"));
}

TEST_F(Recorded, AFailedBeginOrCommitThrowsAndLeavesNothingPending) {
  m_Driver.fail("autocommit off");
  EXPECT_THROW_TEXT(m_Database->BeginTransaction(), DBErrorException,
                    asError(std::string{"ODBCDatabase::BeginTransaction - set SQL_ATTR_AUTOCOMMIT : "} + INJECTED));
  beginWork();
  m_Driver.fail("commit");
  EXPECT_THROW_TEXT(m_Database->EndTransaction(COMMIT), DBErrorException,
                    asError(std::string{"ODBCDatabase::EndTransaction - end transaction : "} + INJECTED));
  EXPECT_THAT(calls(), ElementsAre("commit", "rollback", "autocommit on"));

  use(SqlServerDatabaseFactory{});
  beginWork();
  m_Driver.fail("commit");
  EXPECT_THROW_TEXT(m_Database->EndTransaction(COMMIT), DBErrorException,
                    asError(std::string{"SqlServer::EndTransaction - end transaction : "} + INJECTED));
  EXPECT_THAT(calls(), ElementsAre("commit", "rollback"));
}

TEST_F(Recorded, WorkThatCouldNotBeRolledBackIsNeverCommitted) {
  beginWork();
  m_Driver.fail("rollback");
  m_Database->EndTransaction(ROLLBACK);
  EXPECT_THAT(traceText(), HasSubstr(std::string{"ODBCDatabase::EndTransaction - end transaction : "} + INJECTED));

  EXPECT_FALSE(m_Database->IsConnected());
  EXPECT_THROW(m_Database->BeginTransaction(), DBErrorException);
  EXPECT_THROW(m_Database->ExecuteNonQuery(SP, "P"), DBErrorException);
  EXPECT_THROW(m_Database->EndTransaction(COMMIT), DBErrorException);
  EXPECT_THAT(calls(), testing::Each("rollback"));
}

TEST_F(Recorded, ACommitThatSucceededIsNotReportedAsFailed) {
  use(InformixDatabaseFactory{});
  beginWork();
  m_Driver.fail("commit", {.result = SQL_SUCCESS_WITH_INFO});
  m_Driver.fail("autocommit on", {{{"08S01", -11020}}});
  m_Database->EndTransaction(COMMIT);
  EXPECT_THROW(m_Database->ExecuteNonQuery(SP, "P"), DBConnectionLostException);
}

TEST_F(Recorded, ACommitOnANewConnectionDoesNotPassForTheOldOnes) {
  use(SqlServerDatabaseFactory{});
  beginWork();
  m_Database->EndTransaction(COMMIT);
  m_Database->ExecuteNonQuery(TEXT, "pending");
  m_Database->Connect(m_Driver.connectionString());
  EXPECT_THROW_TEXT(m_Database->EndTransaction(COMMIT), DBErrorException, HasSubstr("closed during the transaction"));
  beginWork();
  m_Database->EndTransaction(COMMIT);
}

// ---- Connecting

TEST_F(Recorded, AnUnconnectedDatabaseSendsNothingAndCommitsNothing) {
  m_Database.reset(Db2DatabaseFactory{}.createDatabase());
  calls();
  EXPECT_FALSE(m_Database->IsConnected());
  m_Database->BeginTransaction();
  m_Database->EndTransaction(ROLLBACK);
  m_Database->Disconnect();
  EXPECT_THROW(m_Database->EndTransaction(COMMIT), DBErrorException);
  EXPECT_THROW_TEXT(m_Database->ExecuteNonQuery(SP, "P"), std::runtime_error, "Alloc [statement] handle failed []");
  EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(Recorded, ConnectTriesFourTimesAndReportsTheLastFailure) {
  m_Driver.fail("connect", {.times = 3});
  m_Database->Connect(m_Driver.connectionString());
  EXPECT_TRUE(m_Database->IsConnected());
  EXPECT_THAT(calls(), ElementsAre("disconnect", CONNECT, CONNECT, CONNECT, CONNECT));

  m_Driver.fail("connect", {.times = 3});
  m_Driver.fail("connect", {{{"28000", 18456, "no login with recorded-secret"}}});
  EXPECT_THROW_TEXT(m_Database->Connect(m_Driver.connectionString()), DBErrorException,
                    AllOf(HasSubstr("[ODBCDatabase::Connect - connect Detailed"), HasSubstr("no login with ****]")));
  EXPECT_FALSE(m_Database->IsConnected());
  EXPECT_EQ(m_Driver.openHandles(), 0);
  EXPECT_THAT(traceText(), Not(HasSubstr(RecordingDriver::PASSWORD)));
}

TEST_F(Recorded, AThreadThatIsToldToStopDoesNotTryAgain) {
  use(InformixDatabaseFactory{});
  dynamic_cast<InformixDatabase&>(*m_Database).ConnectionLost();
  const std::stop_source stop;
  const ThisThread::StopScope scope{stop.get_token()};
  stop.request_stop();

  EXPECT_FALSE(m_Database->IsConnected());
  m_Driver.fail("connect");
  EXPECT_THROW(m_Database->Connect(m_Driver.connectionString()), DBErrorException);
  EXPECT_THAT(calls(), ElementsAre("disconnect", CONNECT));
}

TEST_F(Recorded, ClosingRollsBackAndFreesEveryHandle) {
  const std::function<void()> ways[] = {[&] { m_Database->Disconnect(); }, [&] { m_Database.reset(); }};
  for (const auto& close : ways) {
    use(Db2DatabaseFactory{});
    rowsOf(m_Database->ExecuteQuery(TEXT, "SELECT", true));
    beginWork();
    close();
    EXPECT_THAT(calls(), ElementsAre("rollback", "disconnect"));
    EXPECT_EQ(m_Driver.openHandles(), 0);
  }
}

TEST_F(Recorded, SqlServerIsNotConnectedAfterALinkFailure) {
  use(SqlServerDatabaseFactory{});
  beginWork();
  m_Driver.fail("execute", {{{"08S01", 10054, "link failure"}}});
  EXPECT_THROW(m_Database->ExecuteNonQuery(SP, "P"), DBErrorException);
  EXPECT_FALSE(m_Database->IsConnected());
  EXPECT_THROW_TEXT(m_Database->EndTransaction(COMMIT), DBErrorException, HasSubstr("link failure"));

  m_Database->Connect(m_Driver.connectionString());
  m_Database->ExecuteNonQuery(SP, "P");
  EXPECT_EQ(m_Driver.openHandles(), 1);
}

TEST_F(Recorded, InformixReportsALostConnectionFromAnyOperationAndReconnects) {
  use(InformixDatabaseFactory{});
  const struct {
    const char* call;
    std::function<void()> operation;
  } cases[] = {{"execute", [&] { m_Database->ExecuteNonQuery(SP, "P"); }},
               {"fetch", [&] { m_Database->ExecuteQuery(SP, "P"); }},
               {"close", [&] { m_Database->ExecuteQuery(SP, "P"); }},
               {"autocommit off", [&] { m_Database->BeginTransaction(); }},
               {"commit", [&] { m_Database->EndTransaction(COMMIT); }},
               {"rollback", [&] { m_Database->EndTransaction(ROLLBACK); }},
               {"disconnect", [&] { m_Database->Disconnect(); }},
               {"connect", [&] { m_Database->Connect(m_Driver.connectionString()); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    m_Driver.fail(c.call, {{{"HY000", -11020, "gone"}}});
    EXPECT_THROW_TEXT(c.operation(), DBConnectionLostException,
                      StartsWith("Lost connection to database [Detailed Informix error information :  SQLSTATE: "
                                 "HY000 SQLCODE: -11020 SQLMESSAGE: "));
    calls();
    EXPECT_TRUE(m_Database->IsConnected());
    EXPECT_THAT(calls(), testing::Contains(CONNECT));
    EXPECT_EQ(m_Driver.openHandles(), 1);
  }
}

TEST_F(Recorded, InformixReconnectsOnlyAfterALoss) {
  use(InformixDatabaseFactory{});
  m_Database->Disconnect();
  EXPECT_FALSE(m_Database->IsConnected());

  m_Database->Connect(m_Driver.connectionString());
  m_Driver.fail("execute", {{{"HY000", -11017}}});
  EXPECT_THROW(m_Database->ExecuteNonQuery(SP, "P"), DBErrorException);
  EXPECT_FALSE(m_Database->IsOpen());
  m_Driver.fail("connect", {.times = 4});
  EXPECT_FALSE(m_Database->IsConnected());
  EXPECT_TRUE(m_Database->IsConnected());
}

}  // namespace
}  // namespace Qirvo::Testing
