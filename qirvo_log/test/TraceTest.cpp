/*
 * Checks the trace macros, the rotation of trace files and the context dump by reading the files
 * they leave. A trace file belongs to a thread, so each test writes from a new thread, whose id
 * gives the file name, and most read the file after that thread has been joined. Prefix, limits
 * and the terminated flag are shared by the whole process, so the fixture sets or resets them
 * around each test.
 */
#include "Trace.h"

#include <functional>
#include <sstream>
#include <thread>

#include "DumpContext.h"
#include "Expectations.h"
#include "Files.h"
#include "TemporaryFolder.h"
#include "ThisThread.h"

namespace Qirvo {
namespace {

using testing::ElementsAre;

class TraceTest : public testing::Test {
 protected:
  TraceTest() {
    // The ".log" in the middle must survive rotation.
    FileOutputter::setLogPrefix(m_Folder / "my.log.trace");
    // Needed because a test may have left the flag set, and the macros write nothing while it is.
    FileOutputter::setTerminated(false);
  }
  ~TraceTest() override {
    FileOutputter::setLogPrefix("Unnamed");
    FileOutputter::setLogMaxLines(0);
    FileOutputter::setLogMaxExtraFiles(0);
  }

  // The stem can be set on the new thread without a lock, because join returns before the test
  // reads it.
  void onNewThread(const std::function<void()>& body) {
    std::jthread{[&] {
      m_Stem = m_Folder / ("my.log.trace_" + ThisThread::Id());
      body();
    }}.join();
  }

  void traceNumbers(int first, int last) {
    onNewThread([=] {
      for (int number = first; number <= last; ++number) QIRVO_DEBUG(number);
    });
  }

  /// The lines of the last thread's file, each without its level and place.
  std::vector<std::string> lines(const std::string& suffix = ".log") const {
    std::istringstream file{Testing::readFile(m_Stem + suffix)};
    std::vector<std::string> result;
    for (std::string line; std::getline(file, line);) {
      // Cuts at the first " : ", so "TRACE [TraceTest.cpp] - 12 : count [3]" becomes "count [3]".
      // Lines without it, such as rotation notices, are kept whole.
      const std::size_t colon = line.find(" : ");
      result.push_back(colon == std::string::npos ? line : line.substr(colon + 3));
    }
    return result;
  }

  Testing::TemporaryFolder m_Folder;
  std::string m_Stem;
};

TEST_F(TraceTest, ALineNamesItsPlaceAndIsOnDiskAtOnce) {
  onNewThread([&] {
    // This statement and the next must stay on adjacent lines, because the expected number is
    // __LINE__ - 1. The file is read while the thread is still running, so the line must have been
    // flushed by then.
    QIRVO_TRACE("count [" << 3 << "]");
    const std::string line = std::to_string(__LINE__ - 1);
    EXPECT_EQ(Testing::readFile(m_Stem + ".log"), "TRACE [TraceTest.cpp] - " + line + " : count [3]\n");
  });
}

TEST_F(TraceTest, NeverChangesWhatTheCallerDoes) {
  int evaluated = 0;
  onNewThread([&] {
    // at(1) throws on the empty string after "threw" has been written; the line is still ended and
    // the caller goes on.
    QIRVO_DEBUG("threw" << std::string{}.at(1));
    QIRVO_DEBUG(std::hex << 255);
    // Gives "ff" again if std::hex from the line before is not reset.
    QIRVO_DEBUG(255);
    FileOutputter::setTerminated(true);
    QIRVO_DEBUG(++evaluated);
  });
  EXPECT_THAT(lines(), ElementsAre("threw", "ff", "255"));
  EXPECT_EQ(evaluated, 0);
}

TEST_F(TraceTest, RewindsItsOnlyFile) {
  FileOutputter::setLogMaxLines(2);
  FileOutputter::setLogMaxExtraFiles(0);
  traceNumbers(1, 6);
  // The rewind comes before 5 is written, so 1 to 4 are gone.
  EXPECT_THAT(lines(), ElementsAre("Log rewind because MaxLines was exceeded [2]", "5", "6"));
}

TEST_F(TraceTest, CyclesThroughItsExtraFiles) {
  FileOutputter::setLogMaxLines(2);
  FileOutputter::setLogMaxExtraFiles(2);
  traceNumbers(1, 13);
  const std::string notice = "Log file created because MaxLines was exceeded [2] and MaxExtraFiles is [2]";
  // The first file takes 1 to 4 and is left alone from then on. File 1 takes 5 to 8 and file 2
  // takes 9 to 12; then 13 starts file 1 afresh, which removes 5 to 8.
  EXPECT_THAT(lines(), ElementsAre("1", "2", "3", "4"));
  EXPECT_THAT(lines("_1.log"), ElementsAre(notice, "13"));
  EXPECT_THAT(lines("_2.log"), ElementsAre(notice, "9", "10", "11", "12"));
}

TEST_F(TraceTest, AThreadWithAReusedHandleCarriesOnItsPredecessorsFile) {
  FileOutputter::setLogMaxLines(0);
  traceNumbers(1, 2);
  const std::string predecessor = m_Stem;
  traceNumbers(3, 3);
  // The test depends on both threads having the same id, so it stops here if they do not.
  ASSERT_EQ(m_Stem, predecessor) << "the C library reuses the handle of a joined thread";
  EXPECT_THAT(lines(), ElementsAre("1", "2", "3"));
}

TEST_F(TraceTest, DumpsTheContextInNameOrderWithFirstValues) {
  FileOutputter::setLogMaxLines(0);
  DumpContext::Add("gone", "0");
  DumpContext::Terminate();
  DumpContext::Add("b", "2");
  DumpContext::Add("a", "1");
  DumpContext::Add("b", "3");
  DumpContext::Add("DbPassword", "secret");
  onNewThread(DumpContext::Dump);
  // Terminate dropped "gone", the second value for "b" was ignored, and the password's value is
  // masked. Uppercase sorts before lowercase, which puts DbPassword first.
  EXPECT_THAT(lines(), ElementsAre("----------- Dump of context info begin ---------- ", "\t[DbPassword] = [****]",
                                   "\t[a] = [1]", "\t[b] = [2]", "------------ Dump of context info end ---------- "));
}

}  // namespace
}  // namespace Qirvo
