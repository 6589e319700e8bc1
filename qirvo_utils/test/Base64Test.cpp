#include "Base64.h"

#include <numeric>

#include "ChildProcess.h"
#include "Expectations.h"

namespace Qirvo {
namespace {

TEST(Base64, AgreesWithOpenSslOnEveryByteAndEveryPadding) {
  for (const std::size_t size : {0, 1, 2, 256, 257, 258}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    std::iota(bytes.begin(), bytes.end(), '\x80');
    const std::string text = Testing::outputOf({.arguments = {"openssl", "base64", "-A"}, .input = bytes});
    EXPECT_EQ(Base64::encode(bytes), text);
    EXPECT_EQ(Base64::encodedLength(bytes), text.size());
    EXPECT_EQ(Base64::decode(text), bytes);
    EXPECT_TRUE(Base64::isBase64(text));
  }
}

TEST(Base64, NeedsNoPaddingAndStopsAtTheFirst) {
  const struct {
    const char *text, *bytes;
  } cases[] = {{"YWI", "ab"}, {"YQ", "a"}, {"YQ==YWJj", "a"}, {"YQ=!", "a"}, {"YWJjYWI= \n", "abcab"}};
  for (const auto& c : cases) EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;
  EXPECT_FALSE(Base64::isBase64("YWI"));
}

TEST(Base64, RefusesAnythingOutsideTheAlphabet) {
  for (const char* text : {"Y", "YWJjY", "YWJj\n", "YW j", "YWJ\xE9YWJj", "Y===", "YWJj===="}) {
    SCOPED_TRACE(text);
    EXPECT_THROW_TEXT(Base64::decode(text), std::invalid_argument,
                      "Input data passed to Base64::decode is not a valid base64 text");
    EXPECT_FALSE(Base64::isBase64(text));
  }
}

}  // namespace
}  // namespace Qirvo
