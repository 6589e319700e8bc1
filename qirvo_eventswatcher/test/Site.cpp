/*
 * Sets up what the tests need around the real watcher: its folder and configuration file, its
 * environment, a broker and a database with the schema. A test publishes events through Site to
 * the queue that the watcher reads, then waits for the result in the database or the traces. Both
 * waits poll, and throw std::runtime_error with the details when time runs out.
 */
#include "Site.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "AbstractLogPublisher.h"
#include "Base64.h"
#include "Files.h"
#include "Waiting.h"

namespace Qirvo::Testing {
namespace {

// The values go in unescaped, so none may hold an apostrophe or another character special to XML.
// ProgramTest replaces parts of this text literally, such as the provider attribute with its
// quotes, so a change of form here changes what those cases test.
std::string connectionSection(const std::string& name, const std::string& source, const Login& login) {
  return "<section name='" + name + "' provider='Postgres' database='" + source + "' user='" + login.user +
         "' password='" + login.password + "'/>";
}

std::vector<std::string> shortPausesEnvironment() {
  // AddressSanitizer would otherwise insist on being the first library.
  const char* options = std::getenv("ASAN_OPTIONS");
  // Options already set follow the colon and stay in force. When the variable is unset, an empty
  // string stands in, since std::string cannot be built from a null pointer.
  return {"LD_PRELOAD=" + buildPath("lib/libshort_pauses.so"),
          "ASAN_OPTIONS=verify_asan_link_order=0:" + std::string{options ? options : ""}};
}

// The link and the file share the name "watcher" because the program looks for its own name plus
// ".config". The command refers to the folder by path, so the folder must outlive the process.
Command watcherIn(const TemporaryFolder& folder, const std::string& configuration, WatcherProcess::Pauses pauses) {
  std::filesystem::create_symlink(buildPath("bin/qirvo_eventswatcher"), folder / "watcher");
  folder.write("watcher.config", configuration);
  Command command{.arguments = {folder / "watcher"}, .folder = folder.path()};
  if (pauses == WatcherProcess::Pauses::SHORT) command.environment = shortPausesEnvironment();
  return command;
}

}  // namespace

// The search resumes one character further on, so overlapping matches count: "aa" occurs twice in
// "aaa". An empty part counts once per position, the end included, which makes 3 for "ab".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string watcherConfiguration(const std::string& brokerUri, const std::string& configSource,
                                 const std::string& dataSource, const NameValueCollection& settings,
                                 const Login& login) {
  NameValueCollection all = settings;
  all.Add("MQToDB.Type", "AMQ");
  all.Add("MQToDB.URI", brokerUri);
  all.Add("MQToDB.WatchQueue", EVENT_QUEUE);
  std::string text = "<configuration><configSections>" +
                     connectionSection("ConfigConnectionString", configSource, login) +
                     connectionSection("DataConnectionString", dataSource, login) + "</configSections><appSettings>";
  for (const auto& [key, value] : all.getData()) text += "<add key='" + key + "' value='" + value + "'/>";
  return text + "</appSettings></configuration>";
}

// m_Folder is declared before m_Process, so it exists when the command is made and is removed only
// after the process object is gone. Swapping the two members would break both.
WatcherProcess::WatcherProcess(const std::string& configuration, Pauses pauses)
    : m_Process(watcherIn(m_Folder, configuration, pauses)) {}

WatcherProcess::~WatcherProcess() {
  // Members are destroyed after this body, so the output can still be read here. The check is an
  // EXPECT because a destructor must not throw.
  const std::string errors = m_Process.errors();
  EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
}

int WatcherProcess::stop() {
  m_Process.signal(SIGINT);
  return m_Process.wait(std::chrono::seconds{25});
}

std::string WatcherProcess::traces() const {
  std::string text;
  // The order of the files is unspecified, so a text to look for must lie within one file.
  for (const auto& file : std::filesystem::directory_iterator{m_Folder.path()}) {
    if (file.path().extension() == ".log") text += readFile(file.path());
  }
  return text;
}

void WatcherProcess::awaitTrace(const std::string& text, std::size_t times) const {
  // Counts from the start of the process, not from the last call, so a text traced earlier
  // satisfies the wait at once.
  if (!eventually([&] { return occurrences(traces(), text) >= times; })) {
    throw std::runtime_error("The watcher did not trace [" + text + "]\n" + m_Process.errors());
  }
}

Site::Site(PrivateDatabase::Commits commits) : database(commits) { installSchema(database); }

std::string Site::configuration(const NameValueCollection& settings, const Login& login) const {
  return watcherConfiguration(broker.uri(), database.dataSource(), database.dataSource(), settings, login);
}

Login Site::addWatcherLogin() const {
  const Login login{.user = "watcher", .password = "watcher-secret"};
  // The grant covers only tables that exist at this moment, so one created later stays closed to
  // the role. A second call on the same site fails, as the role is already there.
  database.sql("CREATE ROLE " + login.user + " LOGIN PASSWORD '" + login.password +
               "'; GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA public TO " + login.user);
  return login;
}

void Site::addService(const std::string& name, int heartbeatInterval) const {
  database.sql("INSERT INTO services (friendlyname, heartbeatinterval) VALUES ('" + name + "', " +
               std::to_string(heartbeatInterval) + ")");
}

void Site::onInsert(const std::string& condition, const std::string& statement) const {
  // The statement comes without its final semicolon and may change NEW before the row is stored;
  // if it raises an error, the insert fails. The names are fixed, so a site can take only one such
  // trigger.
  database.sql("CREATE FUNCTION meddle() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " + statement +
               "; RETURN NEW; END $$;"
               "CREATE TRIGGER meddle BEFORE INSERT ON events FOR EACH ROW WHEN (" +
               condition + ") EXECUTE FUNCTION meddle()");
}

std::unique_ptr<TransportHelper> Site::connect() const {
  std::unique_ptr<TransportHelper> helper{TransportHelper::CreateHelper(TransportHelper::AMQ)};
  helper->connect("", broker.uri(), false);
  helper->openQueue(EVENT_QUEUE);
  return helper;
}

std::vector<std::string> Site::put(std::vector<std::string> texts) const {
  const auto helper = connect();
  std::vector<std::string> ids;
  for (std::string& text : texts) {
    // The bytes are passed as non-const, which is why the texts are taken by value. The id is
    // asked for after each put because it is that of the last message.
    helper->putOne(reinterpret_cast<unsigned char*>(text.data()), text.size(), true);
    ids.push_back(Base64::decode(helper->getLastMessageId()));
  }
  if (!helper->commit()) throw std::runtime_error("The broker did not take the messages");
  return ids;
}

std::vector<std::string> Site::publish(const std::vector<AppException>& events) const {
  std::vector<std::string> texts;
  // FormatException throws when a name in the additional information cannot be an element name,
  // and then nothing is sent, since all the texts are made before the first put.
  for (const AppException& event : events) texts.push_back(AbstractLogPublisher::FormatException(event));
  return put(std::move(texts));
}

void Site::await(const std::string& query, const std::string& rows) const {
  std::string answer;
  // The whole answer must match, with "|" between columns and a line break between rows. A state
  // that passes between two polls can be missed, so wait for one that lasts.
  if (!eventually([&] { return (answer = database.sql(query)) == rows; }, std::chrono::seconds{120})) {
    throw std::runtime_error(query + "\ngives\n" + answer + "\ninstead of\n" + rows);
  }
}

void Site::awaitProcessed() {
  // The number makes each marker unique within the site: the second call publishes "2" and cannot
  // be satisfied by the row of "1". It relies on the watcher taking the queue in order. DISTINCT
  // keeps the answer to one row even if the marker is stored twice.
  const std::string marker = std::to_string(++m_Markers);
  publish({eventFrom("marker", marker)});
  await("SELECT DISTINCT message FROM events WHERE sessionid = 'marker' AND message = '" + marker + "'", marker);
}

void installSchema(const PrivateDatabase& database) {
  database.sql(readFile(sourcePath("qirvo_eventswatcher/share/eventswatcher-postgresql.sql")));
}

AppException eventFrom(const std::string& session, const std::string& message, EventType::EventTypeEnum type,
                       const NameValueCollection& info) {
  AppException event{message, type, &info};
  event.setPid(session);
  return event;
}

AppException registration(const std::string& session, const std::string& service) {
  return eventFrom(session, "Register", EventType::Management, {{"ServiceName", service}});
}

}  // namespace Qirvo::Testing
