/*
 * Checks the XSLT extension function that calls a stored procedure and gives its result as text.
 * The function gets its database through callbacks, which the tests point at static members of the
 * fixture, and it is called through small generated stylesheets. One test works against a private
 * database server, the other without any connection.
 */
#include "Xslt/FunctionLookup.h"

#include "DatabaseProvider.h"
#include "Expectations.h"
#include "PrivateDatabase.h"
#include "Stylesheets.h"

namespace Qirvo {
namespace {

using testing::StartsWith;

struct FunctionLookupTest : testing::Test, Testing::Stylesheets {
  // The callbacks outlive a test, so they are withdrawn before the database they hand out is
  // destroyed. The other test relies on this: it expects to start with neither callbacks nor a
  // database.
  ~FunctionLookupTest() override {
    FunctionLookup::setDatabaseCallback(nullptr);
    FunctionLookup::setProviderCallback(nullptr);
    database.reset();
  }

  static void setCallbacks() {
    FunctionLookup::setDatabaseCallback([] { return database.get(); });
    FunctionLookup::setProviderCallback([] { return provider.get(); });
  }

  static inline std::unique_ptr<DatabaseProviderFactory> provider;
  static inline std::unique_ptr<Database> database;
};

TEST_F(FunctionLookupTest, ReadsTheResultOfAStoredProcedure) {
  const Testing::PrivateDatabase server;
  server.sql(R"(
      create schema ref;
      create function ref.joined(text, text) returns table(result text)
        as $$ values ('  ' || $1 || '/' || $2 || ' '), ('second row') $$ language sql;
      create function own_bic() returns table(result text) as $$ values ('AAAADEFF') $$ language sql;
      create function no_row() returns table(result text) as $$ select 'x' where false $$ language sql;
      create function no_result() returns table(other text) as $$ values ('x') $$ language sql;)");
  provider.reset(DatabaseProvider::GetFactory(Testing::PrivateDatabase::PROVIDER));
  database.reset(provider->createDatabase());
  database->Connect(server.connectionString());
  setCallbacks();

  EXPECT_EQ(valueOf("q:lookup('own_bic')"), "AAAADEFF");
  // The quote, bracket and comment mark in the message must arrive as plain data, not as SQL. The
  // result also shows that the outer spaces are trimmed and the second row is ignored.
  EXPECT_EQ(valueOf("q:lookup('ref.joined', m, 7)", "<m>Müller'); --</m>"), "Müller'); --/7");
  EXPECT_EQ(valueOf("q:lookup('ref.joined', '', 'a longer value')"), "/a longer value");
  // Respectively a function that returns no row, one whose column is not called result, and one
  // that does not exist.
  for (const std::string name : {"no_row", "no_result", "no_such"}) {
    EXPECT_THROW(valueOf("q:lookup('" + name + "')"), std::exception) << name;
  }
  // The different exception type shows that these names are refused for their form. The character
  // reference becomes a line feed when the stylesheet is parsed, so a trailing line break is
  // covered too.
  for (const std::string name : {"own_bic() union select version", "own_bic;", "ref.", "1a", "own_bic&#10;", ""}) {
    EXPECT_THROW_TEXT(valueOf("q:lookup('" + name + "')"), std::invalid_argument,
                      StartsWith("Invalid stored procedure name ["));
  }
}

TEST_F(FunctionLookupTest, FailsWithoutADatabaseOnlyWhenTheHostOffersOne) {
  // Without callbacks the explanation is the function's value and the transformation succeeds.
  // With a callback that returns null, as here where no database was made, it fails instead.
  EXPECT_EQ(valueOf("q:lookup('own_bic')"), "Database connection callback not supplied");
  setCallbacks();
  EXPECT_THROW_TEXT(valueOf("q:lookup('own_bic')"), std::runtime_error, "Could not obtain database connection");
}

}  // namespace
}  // namespace Qirvo
