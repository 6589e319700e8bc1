#pragma once

#include <gmock/gmock.h>

/// Expects the statement to throw that type with a text that is, or matches, the last argument:
///   EXPECT_THROW_TEXT(buffer.allocate(9), std::logic_error, "Insufficient buffer size.");
#define EXPECT_THROW_TEXT(statement, Exception, text) \
  EXPECT_THAT(([&] { statement; }), ::testing::ThrowsMessage<Exception>(::testing::Matcher<std::string>(text)))

namespace Qirvo::Testing {

/// Runs the body in a new run of this test program, where no static of the system has been touched yet, and fails
/// when the body fails there. For what a process can do only once.
template <class Body>
void expectInANewProcess(Body body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT((body(), std::_Exit(::testing::Test::HasFailure() ? 1 : 0)), ::testing::ExitedWithCode(0), "");
}

}  // namespace Qirvo::Testing
