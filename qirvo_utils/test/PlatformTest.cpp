#include "Platform.h"

#include <cstdlib>
#include <ctime>
#include <future>
#include <set>

#include "ChildProcess.h"
#include "Collaboration.h"
#include "Expectations.h"
#include "Path.h"
#include "TimeUtil.h"

namespace Qirvo {
namespace {

using testing::MatchesRegex;
using testing::StartsWith;

TEST(TimeUtil, GivesOnlyTheFormattedCharactersOfTheLocalTime) {
  setenv("TZ", "XXX-2", 1);
  tzset();
  const long long time = 1'394'031'849;
  EXPECT_EQ(TimeUtil::Get("%Y-%m-%d-%H.%M.%S", 19, &time), "2014-03-05-17.04.09");
  EXPECT_EQ(TimeUtil::Get("%Y", 19, &time), "2014");
  EXPECT_EQ(TimeUtil::Get("%Y", 3, &time), "");
}

TEST(TimeUtil, ComparesFormattedDates) {
  const std::string format = "%Y-%m-%d %H:%M:%S";
  EXPECT_EQ(TimeUtil::Compare("2014-01-01 10:00:00", "2014-01-01 10:01:30", format), 90);
  EXPECT_EQ(TimeUtil::Compare("2024-03-01 00:00:00", "2024-02-28 00:00:00", format), -2 * 86400);
  EXPECT_EQ(TimeUtil::Compare("2014-01-01 10:00:00", "2014-01-01", format), 0);
}

TEST(Path, JoinsAndSplitsAtSlashes) {
  EXPECT_EQ(Path::Combine("/in", "a.xml"), "/in/a.xml");
  EXPECT_EQ(Path::Combine("/in/", "a.xml"), "/in/a.xml");
  EXPECT_EQ(Path::GetFilename("/in/a\\b.xml"), "a\\b.xml");
  EXPECT_EQ(Path::GetFilename("a.xml"), "a.xml");
}

TEST(Platform, NamesLinuxButEndsLinesAsThePlatformsFormatsDo) {
  EXPECT_EQ(Platform::GetOSName(), "LINUX");
  EXPECT_EQ(Platform::getNewLineSeparator(), "\r\n");
}

TEST(Platform, LooksUpHosts) {
  EXPECT_EQ(Platform::GetMachineName() + "\n", Testing::outputOf({{"uname", "-n"}}));
  EXPECT_EQ(Platform::GetIp(Platform::GetName("127.0.0.1")).substr(0, 4), "127.");
  EXPECT_THROW_TEXT(Platform::GetIp(""), std::runtime_error,
                    StartsWith("Failed to get host by name [Failed to get host by name ["));
  EXPECT_THROW_TEXT(Platform::GetName("no address"), std::runtime_error, StartsWith("Failed to get host by ip ["));
}

TEST(Collaboration, BuildsIdentifiersFromTimeMachineAndCounter) {
  Collaboration::setGuidSeed(65535);
  const std::string first = Collaboration::GenerateGuid();
  const std::string second = Collaboration::GenerateGuid();

  EXPECT_THAT(first, MatchesRegex("[0-9a-f]{8}-[0-9a-f]{8}-[0-9a-f]{4}0000"));
  EXPECT_EQ(second.substr(8), first.substr(8, 14) + "0001");
  EXPECT_LE(std::time(nullptr) - std::stol(first.substr(0, 8), nullptr, 16), 60);
  EXPECT_EQ(std::stoi(first.substr(13, 4), nullptr, 16), Platform::GetUIDHash());
  EXPECT_THAT(Collaboration::GenerateMsgID(), MatchesRegex("[0-9]{12}"));
}

TEST(Collaboration, RepeatsNoIdentifierWhenASecondRunsOutOfCounters) {
  std::vector<std::string> ids(140000);
  for (std::string& id : ids) id = Collaboration::GenerateGuid();
  EXPECT_EQ(std::set(ids.begin(), ids.end()).size(), ids.size());
}

TEST(Collaboration, GivesThreadsDifferentIdentifiers) {
  const auto generate = [] {
    std::set<std::string> ids;
    for (int i = 0; i < 2000; ++i) ids.insert({Collaboration::GenerateGuid(), Collaboration::GenerateMsgID()});
    return ids;
  };
  auto other = std::async(std::launch::async, generate);
  std::set<std::string> ids = generate();
  ids.merge(other.get());
  EXPECT_EQ(ids.size(), 8000);
}

}  // namespace
}  // namespace Qirvo
