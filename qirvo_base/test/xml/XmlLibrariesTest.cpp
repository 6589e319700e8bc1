/*
 * Plays a host that starts and stops the XML libraries, each twice over, while another thread
 * still lives, and then finds them closed for good.
 */
#include "Xslt/XmlLibraries.h"

#include <cstdlib>
#include <latch>
#include <thread>
#include <xercesc/util/PlatformUtils.hpp>

#include "Dom.h"
#include "Expectations.h"
#include "Stylesheets.h"

namespace Qirvo {
namespace {

void runAsAHost(Testing::Stylesheets& stylesheets) {
  XmlLibraries::Initialize();
  XmlLibraries::Initialize();
  // Gives back the count of the test program's own start of Xerces.
  xercesc::XMLPlatformUtils::Terminate();

  std::latch transformed{1};
  std::latch terminated{1};
  // The latches keep this thread, which has run a transformation, alive until Terminate has
  // returned.
  std::jthread straggler{[&] {
    EXPECT_EQ(stylesheets.valueOf("q:ascii(65)"), "A");
    transformed.count_down();
    terminated.wait();
  }};
  transformed.wait();
  EXPECT_EQ(stylesheets.valueOf("q:ascii(66)"), "B");

  XmlLibraries::Terminate();
  XmlLibraries::Terminate();
  terminated.count_down();
  EXPECT_FALSE(Dom::isAvailable());
  EXPECT_THROW(XmlLibraries::Initialize(), std::logic_error);
}

TEST(XmlLibraries, AHostCanTerminateThemOnceAndForAll) {
  Testing::Stylesheets stylesheets;
  // Terminate cannot be undone, so this runs in a child process, whose exit code 1 reports failed
  // expectations.
  EXPECT_EXIT((runAsAHost(stylesheets), std::_Exit(testing::Test::HasFailure() ? 1 : 0)), testing::ExitedWithCode(0),
              "");
}

}  // namespace
}  // namespace Qirvo
