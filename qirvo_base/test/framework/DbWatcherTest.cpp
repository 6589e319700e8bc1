#include "DB/DbWatcher.h"

#include <string>

#include "DataSources.h"
#include "Loopback.h"
#include "ManagedBuffer.h"
#include "PrivateDatabase.h"
#include "RecordingDriver.h"
#include "WatcherTesting.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {
namespace {

using namespace testing;

constexpr char PASS[] = "watcher is executing";
constexpr char FAILED_PASS[] = "Previous attempt to query the database returned an error.";

/// The payload as text, without the XML declaration.
std::string takeDocument(const Notification& notification) {
  const DocumentPtr document{static_cast<xercesc::DOMDocument*>(notification.getObject())};
  return XmlUtil::SerializeNodeToString(document->getDocumentElement());
}

class DbWatcherTest : public Test {
 protected:
  DbWatcherTest() {
    createInbox("text");
    watcher.setProvider(PrivateDatabase::PROVIDER);
    watcher.setSelectSPName("take");
  }

  /// A table, and the procedure that takes its rows out.
  void createInbox(const std::string& idType) {
    server.sql("drop table if exists inbox cascade; create table inbox (rowid " + idType + R"(, xmlelem text);
        create function take() returns setof inbox language sql as
          'with taken as (delete from inbox returning *) select * from taken order by rowid')");
  }

  void insert(const std::string& rows) { server.sql("insert into inbox values " + rows); }
  void start() { watcher.setEnableRaisingEvents(true); }

  PrivateDatabase server;
  NotificationPool pool;
  DbWatcher watcher{&pool, server.connectionString(), false};
};

TEST_F(DbWatcherTest, AnnouncesRowIdsOneAtATimeAfterTheCommit) {
  insert("(' 17 '), ('18')");
  start();
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, 2));
  EXPECT_EQ(pool.getSize(), 1U);
  EXPECT_EQ(server.sql("select count(*) from inbox"), "0");
  EXPECT_EQ(counterOf(watcher), 2);

  const Notification first = next(pool);
  EXPECT_EQ(first.getObjectId(), "17");
  EXPECT_EQ(first.getObjectGroupId(), "datagroup");
  EXPECT_EQ(first.getObject(), nullptr);
  EXPECT_EQ(next(pool).getObjectId(), "18");
}

TEST_F(DbWatcherTest, ReadsAnIntegerRowIdAsItsDecimalText) {
  const std::pair<std::string, std::string> cases[] = {
      {"smallint", "-7"}, {"integer", "70000"}, {"bigint", "5000000000"}};
  for (const auto& [type, id] : cases) {
    createInbox(type);
    insert("(" + id + ")");
    start();
    EXPECT_EQ(next(pool).getObjectId(), id);
    watcher.setEnableRaisingEvents(false);
  }
}

TEST_F(DbWatcherTest, AnnouncesACountOnlyWhenItIsNotZero) {
  const ShortPauses pauses;
  server.sql("create function pending(out z text, out a bigint) language sql as $$select '9', count(*) from inbox$$");
  watcher.setSelectSPName("pending");
  watcher.setNotificationType(Notification::ALTERNATE_TYPE);
  start();
  ASSERT_TRUE(eventuallyTraced("No records available !", 2));
  EXPECT_EQ(pool.getSize(), 0U);

  insert("('a'), ('b'), ('c')");
  const Notification notification = next(pool);
  EXPECT_EQ(notification.getObjectId(), "newrowid");
  EXPECT_EQ(notification.getObjectType(), Notification::DEFAULT_TYPE);
  EXPECT_EQ(counterOf(watcher), 3);
}

TEST_F(DbWatcherTest, GivesEachRowItsOwnDocumentOfTheWholeResult) {
  insert("('1', ' a '), ('2', 'b')");
  watcher.setFullObjectNotification(true);
  watcher.setDatabaseToXMLTrimm(false);
  start();
  for (const char* id : {"1", "2"}) {
    const Notification notification = next(pool);
    EXPECT_EQ(notification.getObjectId(), id);
    EXPECT_THAT(
        takeDocument(notification),
        HasSubstr("<Record><ROWID>1</ROWID><XMLELEM> a </XMLELEM><ROWID>2</ROWID><XMLELEM>b</XMLELEM></Record>"));
  }
}

TEST_F(DbWatcherTest, ParsesEachRowsOwnXmlAndGoesOnPastABadRow) {
  insert("('1', '<broken'), ('2', ' <Pay>ă</Pay> ')");
  watcher.setFullObjectNotification(true);
  watcher.setWatchOptions(DbWatcher::PAYLOAD_FROM_COLUMN);
  start();

  const Notification notification = next(pool);
  EXPECT_EQ(notification.getObjectId(), "2");
  EXPECT_THAT(takeDocument(notification), HasSubstr("<Pay>ă</Pay>"));
  ASSERT_TRUE(eventuallyTraced(FAILED_PASS));
  EXPECT_EQ(timesTraced("Conversion recordset to XML failed ["), 1U);
  expectPromptStop(watcher);
}

TEST_F(DbWatcherTest, HandsBuffersToACallbackAlsoAfterItThrew) {
  const ReceivedByCallbacks<std::string> payloads;
  const auto callback = [](const Notification* notification) {
    const std::unique_ptr<ManagedBuffer> buffer{static_cast<ManagedBuffer*>(notification->getObject())};
    EXPECT_EQ(notification->getObjectType(), Notification::ALTERNATE_TYPE);
    ReceivedByCallbacks<std::string>::current().add(buffer->str());
    throw AppException{"not now"};
  };
  insert("('1', ' {1:F01} '), ('2', repeat('x', 20000))");
  DbWatcher calling{callback, true};
  calling.setProvider(PrivateDatabase::PROVIDER);
  calling.setSelectSPName("take");
  calling.setConnectionString(server.connectionString());
  calling.setWatchOptions(DbWatcher::PAYLOAD_FROM_COLUMN);
  calling.setNotificationType(Notification::ALTERNATE_TYPE);
  calling.setEnableRaisingEvents(true);

  ASSERT_TRUE(eventuallyTraced(FAILED_PASS));
  EXPECT_THAT(payloads.all(), ElementsAre("{1:F01}", std::string(20000, 'x')));
  EXPECT_EQ(timesTraced("Callback exception : [not now]"), 2U);
}

TEST_F(DbWatcherTest, GivesThePoolAndTheCallbackAPayloadEach) {
  using Payload = std::pair<std::string, const void*>;
  const ReceivedByCallbacks<Payload> called;
  watcher.setCallback([](const Notification* notification) {
    const std::unique_ptr<ManagedBuffer> buffer{static_cast<ManagedBuffer*>(notification->getObject())};
    ReceivedByCallbacks<Payload>::current().add({buffer->str(), buffer.get()});
  });
  insert("('1', '{1:F01}')");
  watcher.setFullObjectNotification(true);
  watcher.setWatchOptions(DbWatcher::PAYLOAD_FROM_COLUMN);
  watcher.setNotificationType(Notification::ALTERNATE_TYPE);
  start();

  const Notification notification = next(pool);
  ASSERT_TRUE(called.reaches(1));
  watcher.setEnableRaisingEvents(false);
  const std::unique_ptr<ManagedBuffer> queued{static_cast<ManagedBuffer*>(notification.getObject())};
  EXPECT_EQ(queued->str(), "{1:F01}");
  EXPECT_THAT(called.all(), ElementsAre(Pair("{1:F01}", Ne(queued.get()))));
}

TEST_F(DbWatcherTest, StopsAtAFullPoolWithoutDroppingTheRowsItHasTaken) {
  insert("('1'), ('2'), ('3')");
  start();
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, 2));
  expectPromptStop(watcher);

  ASSERT_EQ(pool.getSize(), 3U);
  for (const char* id : {"1", "2", "3"}) EXPECT_EQ(next(pool).getObjectId(), id);
}

// The leak checker tells whether the eleventh document was released.
TEST_F(DbWatcherTest, EndsAndReleasesThePayloadWhenThePoolRefusesIt) {
  server.sql("insert into inbox select n, '<Pay/>' from generate_series(1, 12) n");
  watcher.setFullObjectNotification(true);
  start();
  ASSERT_TRUE(eventuallyTraced(WAIT_FOR_POOL, 11));
  pool.shutdownPool();
  watcher.waitForExit();

  EXPECT_EQ(timesTraced("DB watcher terminated."), 1U);
  ASSERT_EQ(pool.getSize(), 10U);
  while (pool.getSize() > 0) takeDocument(next(pool));
}

TEST_F(DbWatcherTest, AnnouncesNothingWhenTheCommitFails) {
  server.sql(R"(create table parents (id text primary key);
      create table children (parent text references parents deferrable initially deferred);
      create function orphan() returns table(rowid text) language sql as
        $$insert into children values ('nobody') returning parent$$)");
  watcher.setSelectSPName("orphan");
  start();
  ASSERT_TRUE(eventuallyTraced(FAILED_PASS));
  EXPECT_EQ(pool.getSize(), 0U);
}

TEST_F(DbWatcherTest, CallsTheIdleCallbackOnceTheTimeoutIsExceeded) {
  const ShortPauses pauses;
  const ReceivedByCallbacks<std::size_t> passes;
  watcher.setIdleCallback([] { ReceivedByCallbacks<std::size_t>::current().add(timesTraced(PASS)); }, 10);
  start();
  const bool reached = passes.reaches(2);
  watcher.setEnableRaisingEvents(false);
  ASSERT_TRUE(reached);
  EXPECT_EQ(passes.all()[0], 3U);
  EXPECT_EQ(passes.all()[1], 6U);
}

TEST_F(DbWatcherTest, CarriesOnAfterAServerRestart) {
  const ShortPauses pauses{1000};
  start();
  ASSERT_TRUE(eventuallyTraced(PASS));
  server.stop();
  ASSERT_TRUE(eventuallyTraced("Unable to reconnect ["));

  server.start();
  insert("('after')");
  EXPECT_EQ(next(pool).getObjectId(), "after");
}

TEST_F(DbWatcherTest, PublishesOneEventWhileItWaitsForTheServerToStart) {
  const ShortPauses pauses{1000};
  const PublishedEvents events;
  insert("('waiting')");
  server.stop();
  start();
  ASSERT_TRUE(events.reaches(1));
  server.start();
  EXPECT_EQ(next(pool).getObjectId(), "waiting");

  ASSERT_EQ(events.all().size(), 1U);
  const AppException event = events.all()[0];
  EXPECT_EQ(event.getMessage(), "Watcher unable to connect to database ... retrying");
  EXPECT_THAT(event.getAdditionalInfo()->getData(),
              ElementsAre(Pair("Database name", server.dataSource()), Pair("User name", PrivateDatabase::USER)));
  EXPECT_THAT(traceText(), Not(HasSubstr(PrivateDatabase::PASSWORD)));
}

TEST(DbWatcher, RecoversWithEveryDialectAlsoWhenTheRollbackFails) {
  const ShortPauses pauses{1000};
  const DriverFailure lost{.records = {{.state = "08S01", .nativeError = -11020}}};
  for (const char* provider : {"Informix", "SqlServer", "Postgres"}) {
    SCOPED_TRACE(provider);
    RecordingDriver driver;
    driver.answer({{{"rowid"}}, {{"17"}}});
    driver.fail("execute");
    driver.fail("rollback", lost);
    driver.fail("execute", lost);

    NotificationPool pool;
    DbWatcher watcher{&pool, driver.connectionString(), false};
    watcher.setProvider(provider);
    watcher.setSelectSPName("take");
    watcher.setEnableRaisingEvents(true);
    EXPECT_EQ(next(pool).getObjectId(), "17");
    watcher.setEnableRaisingEvents(false);

    EXPECT_THAT(driver.takeCalls(), Contains(StartsWith("connect")).Times(3));
    EXPECT_EQ(driver.openHandles(), 0);
  }
  EXPECT_THAT(traceText(), AllOf(HasSubstr("Connection lost. "), HasSubstr("Rollback failed [")));
}

TEST(DbWatcher, EndsWithAnEventWhenItCannotBegin) {
  const PublishedEvents events;
  NotificationPool pool;
  // A data source of this process with no server behind it: the driver manager looks for data sources only once, so
  // a name that it does not know would hide those of the tests that run after this one.
  const std::string unserved =
      DataSources::add("Driver=PostgreSQL\nServername=127.0.0.1\nPort=" + std::to_string(reservePort()));
  DbWatcher watcher{&pool, {unserved, "user", "password"}, false};
  const auto run = [&] {
    watcher.setEnableRaisingEvents(true);
    expectPromptStop(watcher);
    return events.all().back().getException();
  };

  EXPECT_THAT(run(), HasSubstr("No select SP for watcher "));
  watcher.setSelectSPName("take");
  EXPECT_THAT(run(), HasSubstr("Database provider not set [None]"));
  watcher.setProvider("Postgres");
  EXPECT_THAT(run(), HasSubstr("Unable to connect to database"));
}

}  // namespace
}  // namespace Qirvo::Testing
