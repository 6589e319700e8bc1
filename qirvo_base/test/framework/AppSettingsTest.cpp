#include "AppSettings.h"

#include "Dom.h"
#include "Expectations.h"
#include "Sandbox.h"

namespace Qirvo {
namespace {

using namespace testing;

std::string withSections(const std::string& sections) {
  return "<configuration><configSections>" + sections + "</configSections><appSettings/></configuration>";
}

TEST(AppSettings, ReadsSettingsAndSectionsFromAFile) {
  const Testing::TemporaryFolder folder;
  const AppSettings settings{folder.write("app.config", R"(<any>
      <appSettings><add key="A" value="1"/><!-- note --><other key="X" value="x"/><add key="A" value="2"/></appSettings>
      <configSections>
        <section name="DB" provider="Postgres"/><section name="DB" provider="later"/>
        <Fetcher type="MQ"><section name="Sign" file="ă.p12"/><section name="DB"/></Fetcher>
      </configSections>
      <appSettings><add key="Empty" value=""/></appSettings></any>)"),
                             ""};

  EXPECT_THAT(settings.getSettings().getData(), ElementsAre(Pair("A", "1"), Pair("A", "2"), Pair("Empty", "")));
  EXPECT_EQ(settings["A"], "1");
  EXPECT_EQ(settings["X"], "");
  EXPECT_THAT(settings.getSections(), ElementsAre(Key("DB"), Key("Fetcher"), Key("Sign")));
  EXPECT_THAT(settings.getSection("DB").getData(),
              UnorderedElementsAre(Pair("name", "DB"), Pair("provider", "Postgres")));
  EXPECT_EQ(settings.getSectionAttribute("Fetcher", "type"), "MQ");
  EXPECT_EQ(settings.getSectionAttribute("Sign", "file"), "ă.p12");
  EXPECT_THROW_TEXT(settings.getSection("db"), std::runtime_error, "Section [db] does not exist in the config file");
}

TEST(AppSettings, PrefersTheContentsAndAddsWithEachLoad) {
  AppSettings settings{"absent.config", R"(<c><appSettings><add key="A" value="1"/></appSettings></c>)"};
  settings.loadConfig("", R"(<c><appSettings><add key="B" value="2"/></appSettings></c>)");
  settings.loadConfig("", "");
  EXPECT_THAT(settings.getSettings().getData(), ElementsAre(Pair("A", "1"), Pair("B", "2")));
}

TEST(AppSettings, SaysWhatIsWrongWithAConfiguration) {
  const std::pair<std::string, std::string> cases[] = {
      {"<c><configSections/></c>", "Expecting [appSettings] as child element of [configuration]"},
      {R"(<c><appSettings><add key="A"/></appSettings></c>)", "Expected attribute [key/value] of node [add] not found"},
      {withSections("<section/>"),
       "Invalid [section] declaration in app.config [Expected attribute [name] of node [section] not found]"},
      {withSections("<Publisher><section/></Publisher>"), "Invalid [section] declaration in app.config"}};
  for (const auto& c : cases) EXPECT_THROW_TEXT(AppSettings{}.loadConfig("", c.first), std::runtime_error, c.second);
  EXPECT_THROW(AppSettings{}.loadConfig("absent.config", ""), std::runtime_error);
  EXPECT_THROW(AppSettings{}.loadConfig("", "<c>"), std::runtime_error);
}

TEST(AppSettings, ConstructorKeepsWhatWasReadBeforeAFailure) {
  const AppSettings settings{
      "", R"(<c><appSettings><add key="A" value="1"/><add/><add key="B" value="2"/></appSettings></c>)"};
  EXPECT_TRUE(settings.ContainsKey("A"));
  EXPECT_FALSE(settings.ContainsKey("B"));
  EXPECT_THAT(Testing::traceText(), HasSubstr("Error occured during parsing of config file"));
}

TEST(AppSettings, HandsASectionToItsFirstReader) {
  static std::string read;
  AppSettings settings;
  settings.setSectionReader("Rules", nullptr);
  settings.setSectionReader("Rules", [](xercesc::DOMElement* section) { read = Dom::text(*section); });
  settings.setSectionReader("Rules", [](xercesc::DOMElement*) { read = "second reader"; });
  settings.setSectionReader("Bad", [](xercesc::DOMElement*) { throw 1; });

  settings.loadConfig("", withSections(R"(<section name="Rules"><rule>one</rule></section>)"));
  EXPECT_EQ(read, "one");
  EXPECT_FALSE(settings.ContainsSection("Rules"));
  EXPECT_THROW_TEXT(settings.loadConfig("", withSections(R"(<section name="Bad"/>)")), std::runtime_error,
                    "Invalid [section] declaration in app.config [unknown error]");
}

TEST(AppSettings, MasksSecretsInTheTraceOnly) {
  const AppSettings settings{"", withSections(R"(<Fetcher DbPwd="s3cret1" MQURI="tcp://me:s3cret2@host:61616">
      <section name="Sign" P7MCertPasswd="s3cret3" LAUKEY="s3cret4" MQQueue="IN"/></Fetcher>)")};
  EXPECT_EQ(settings.getSectionAttribute("Sign", "LAUKEY"), "s3cret4");
  EXPECT_THAT(Testing::traceText(), AllOf(Not(HasSubstr("s3cret")), HasSubstr("Section attribute [LAUKEY] = [****]"),
                                          HasSubstr("Section attribute [MQQueue] = [IN]")));
}

}  // namespace
}  // namespace Qirvo
