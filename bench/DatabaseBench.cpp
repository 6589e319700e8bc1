/*
 * Measures what the database library adds to bare ODBC calls, and how the time to fetch rows grows
 * with their number. Both inserting sides send the same eleven values to the same stored function
 * and commit after each call, over separate connections to one private server. The fetches read a
 * table filled once by the schema script, and throw if the number of rows is wrong.
 */
#include <malloc.h>
#include <sqlext.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Comparison.h"
#include "PostgresDatabaseFactory.h"
#include "PrivateDatabase.h"

namespace Qirvo::Bench {
namespace {

using Testing::PrivateDatabase;

// PostgreSQL folds unquoted names to lower case, so calls to INSERTEVENT reach this function. The
// payments table must hold at least as many rows as the largest fetch asks for, now 100,000, or
// fetch throws.
constexpr char SCHEMA[] = R"(
    create table events(id text, service int, c text, d text, e text, f text, g text, h text, i text, j text, k text);
    create function insertevent(text, int, text, text, text, text, text, text, text, text, text) returns void
        as 'insert into events values ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)' language sql;
    create table payments as
        select n as id, md5(n::text) as reference, (n / 100.0)::numeric(12, 2) as amount, 'EUR'::char(3) as currency
        from generate_series(1, 100000) n;)";

/// The second argument is a number and is not taken from here.
const std::vector<std::string> EVENT = {"5f3a1c2e-0a1b2c3d-00010002",
                                        "",
                                        "5f3a1c2e-0a1b2c3d-00010003",
                                        "Error",
                                        "payments-1",
                                        "Transient",
                                        "2026-01-02-10.05.33",
                                        std::string(200, 'm'),
                                        "TRANSPORT",
                                        std::string(400, 'a'),
                                        std::string(100, 'e')};
// Counted from zero, so this is the function's second parameter, its only int. Both inserting
// sides test for this index and send SERVICE there, which leaves the empty string in EVENT as a
// mere placeholder that keeps the positions aligned.
constexpr std::size_t NUMBER_INDEX = 1;
constexpr int SERVICE = 7;

// SQL_SUCCEEDED also accepts success with information, so a driver's warning does not end the
// benchmark.
void check(SQLRETURN result) {
  if (!SQL_SUCCEEDED(result)) throw std::runtime_error("An ODBC call failed");
}

// ODBC declares its text arguments as non-const even where it only reads them, as in the calls
// here.
SQLCHAR* sqlText(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

/// The same work as the library's, in nothing but ODBC calls.
class BareConnection {
 public:
  explicit BareConnection(const PrivateDatabase& server) {
    check(SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &m_Environment));
    // The version must be set before a connection handle can be allocated from the environment.
    // Integer attributes travel in the pointer argument itself, hence the cast.
    check(SQLSetEnvAttr(m_Environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    check(SQLAllocHandle(SQL_HANDLE_DBC, m_Environment, &m_Connection));
    check(SQLConnect(m_Connection, sqlText(server.dataSource().c_str()), SQL_NTS, sqlText(PrivateDatabase::USER),
                     SQL_NTS, sqlText(PrivateDatabase::PASSWORD), SQL_NTS));
    // A null pointer is the integer 0 here, which turns autocommit off. Each insert therefore
    // needs its own SQLEndTran to become permanent.
    check(SQLSetConnectAttr(m_Connection, SQL_ATTR_AUTOCOMMIT, nullptr, 0));
  }
  BareConnection(const BareConnection&) = delete;
  BareConnection& operator=(const BareConnection&) = delete;
  ~BareConnection() {
    // The order is fixed by ODBC: a connection must be closed before its handle is freed, and
    // freed before its environment.
    SQLDisconnect(m_Connection);
    SQLFreeHandle(SQL_HANDLE_DBC, m_Connection);
    SQLFreeHandle(SQL_HANDLE_ENV, m_Environment);
  }

  void insertEvent() {
    SQLHSTMT statement = nullptr;
    check(SQLAllocHandle(SQL_HANDLE_STMT, m_Connection, &statement));
    // The statement is prepared anew on each call, so the cost of preparing is part of the
    // reference time.
    check(SQLPrepare(statement, sqlText("{CALL INSERTEVENT(?,?,?,?,?,?,?,?,?,?,?)}"), SQL_NTS));
    // Binding stores only the address and the driver reads the value in SQLExecute, so this
    // variable must outlive the loop. The strings in EVENT meet the same need by living as long as
    // the program.
    int service = SERVICE;
    for (std::size_t i = 0; i < EVENT.size(); ++i) {
      // ODBC numbers parameters from 1, so EVENT[0] is bound at position 1 and the integer at
      // position 2.
      const auto position = static_cast<SQLUSMALLINT>(i + 1);
      // The null length pointer at the end says that the value is not NULL and, for text, that it
      // ends at its terminating zero.
      check(i == NUMBER_INDEX ? SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0,
                                                 &service, 0, nullptr)
                              : SQLBindParameter(statement, position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                                 EVENT[i].size(), 0, sqlText(EVENT[i].c_str()), 0, nullptr));
    }
    check(SQLExecute(statement));
    check(SQLFreeHandle(SQL_HANDLE_STMT, statement));
    check(SQLEndTran(SQL_HANDLE_DBC, m_Connection, SQL_COMMIT));
  }

 private:
  SQLHENV m_Environment = nullptr;
  SQLHDBC m_Connection = nullptr;
};

// Builds the parameters on every call, so creating and filling them counts towards the library's
// time.
void insertEvent(Database& database, DatabaseProviderFactory& factory) {
  ParametersVector parameters;
  for (std::size_t i = 0; i < EVENT.size(); ++i) {
    parameters.push_back(factory.createParameter(i == NUMBER_INDEX ? DataType::LONGINT_TYPE : DataType::CHAR_TYPE));
    if (i == NUMBER_INDEX) {
      parameters[i]->setLong(SERVICE);
    } else {
      parameters[i]->setString(EVENT[i]);
    }
  }
  database.BeginTransaction();
  database.ExecuteNonQueryCached(DataCommand::SP, "INSERTEVENT", parameters);
  database.EndTransaction(TransactionType::COMMIT);
}

void fetch(Database& database, unsigned int rows) {
  // The SQL text has no limit, so the last argument has to cap the result for a fetch of 10,000 to
  // pass the check below. The set is freed before fetch returns, which makes releasing the rows
  // part of the timed work.
  const std::unique_ptr<DataSet> set{database.ExecuteQuery(DataCommand::TEXT, "select * from payments", false, rows)};
  if (set->size() != rows) throw std::runtime_error("Rows are missing");
}

}  // namespace

// Commits do not wait for the disk here, which would hide the library's share of the time.
void runComparisons() {
  // Declared first so that it is destroyed last, after both connections have closed.
  const PrivateDatabase server;
  server.sql(SCHEMA);
  PostgresDatabaseFactory factory;
  const std::unique_ptr<Database> database = server.connect();
  BareConnection bare{server};

  compare(
      "11-parameter call with commit / bare ODBC calls", [&] { insertEvent(*database, factory); },
      [&] { bare.insertEvent(); }, atMost(1.15), {.rounds = 41});

  // Between runs the allocator keeps the pages of a small result but returns those of a large one. Only when it
  // returns both does the ratio show how fetching scales; the last line is what a program that repeats a query sees.
  const auto many = [&] { fetch(*database, 100'000); };
  const auto few = [&] { fetch(*database, 10'000); };
  const auto returnPages = [] { malloc_trim(0); };
  compare("fetching 100,000 rows / 10,000, both into fresh memory", {many, returnPages}, {few, returnPages}, atMost(12),
          {.rounds = 15});
  // The empty last argument means no bound, so this line cannot affect the exit status. Neither
  // work has a prepare step, so pages stay with the allocator between runs.
  report("fetching 100,000 rows / 10,000, memory as it was left", {secondsPerRun(many), secondsPerRun(few), "s"}, {});
}

}  // namespace Qirvo::Bench
