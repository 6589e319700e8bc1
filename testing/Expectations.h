#pragma once

#include <gmock/gmock.h>

/// Expects the statement to throw that type with a text that is, or matches, the last argument:
///   EXPECT_THROW_TEXT(buffer.allocate(9), std::logic_error, "Insufficient buffer size.");
#define EXPECT_THROW_TEXT(statement, Exception, text) \
  EXPECT_THAT(([&] { statement; }), ::testing::ThrowsMessage<Exception>(::testing::Matcher<std::string>(text)))
