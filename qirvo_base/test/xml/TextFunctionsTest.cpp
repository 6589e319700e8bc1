/*
 * Checks the XSLT extension functions that work on text: padding, replacing, character codes,
 * time, regular expressions, hashing and Base64. Each call is evaluated in a generated stylesheet
 * of its own, and its value or error message is compared with a table. The cases concentrate on
 * limits, such as characters of several bytes, numbers out of range and missing arguments.
 */
#include "Base64.h"
#include "Expectations.h"
#include "Stylesheets.h"
#include "TimeUtil.h"

namespace Qirvo {
namespace {

using testing::HasSubstr;

struct TextFunctions : testing::Test, Testing::Stylesheets {
  void expectValues(std::initializer_list<std::pair<std::string, std::string>> cases) {
    for (const auto& [call, value] : cases) EXPECT_EQ(valueOf(call), value) << call;
  }
  void expectErrors(std::initializer_list<std::pair<std::string, std::string>> cases) {
    for (const auto& c : cases) EXPECT_THROW_TEXT(valueOf(c.first), std::runtime_error, HasSubstr(c.second)) << c.first;
  }
};

TEST_F(TextFunctions, FillCountsAndCutsCharacters) {
  // The last argument picks the mode. With 0 the padding goes on the right and with 1 on the left,
  // and longer texts are cut to the width. With 2 the text is filled with spaces to a multiple of
  // the width and not cut: four characters at width 3 become six. Widths count characters, not
  // bytes, and drop their fraction, and only the first padding character is used.
  expectValues({{"q:fill('AB', 5, '*', 0)", "AB***"},
                {"q:fill('AB', 5.9, '*-', 1)", "***AB"},
                {"q:fill('ABCDEFG', 5, '*', 1)", "ABCDE"},
                {"q:fill('é€😀x', 3, '*', 0)", "é€😀"},
                {"q:fill('é', 3, '€', 1)", "€€é"},
                {"q:fill('AB', 5, '', 0)", "AB"},
                {"q:fill('AB', 5, '', 1)", "AB"},
                {"q:fill('AB', 5, '*', -1)", ""},
                {"q:fill('éBCD', 3, '*', 2)", "éBCD  "},
                {"q:fill('ABC', 3, '*', 2)", "ABC"},
                {"q:fill('ABC', 0, '*', 2)", "ABC"},
                {"q:fill('AB', 5, '*')", "bad"}});
}

TEST_F(TextFunctions, ReplaceAsciiAndTimeGiveTexts) {
  // Replaced text is not searched again, or the first case would not end. An empty search text
  // changes nothing. Code 0 gives an empty text, and so does a size too small for the formatted
  // time: a year needs four characters.
  expectValues({{"q:replace('aéa', 'a', 'ba')", "baéba"},
                {"q:replace('aaa', '', 'b')", "aaa"},
                {"q:ascii(65.9)", "A"},
                {"q:ascii(233)", "é"},
                {"string-length(q:ascii(0))", "0"},
                {"q:time('%Y', 0)", ""},
                {"q:time('%Y', 3)", ""}});
  const std::string before = TimeUtil::Get("%Y%m%d", 8);
  const std::string today = valueOf("q:time('%Y%m%d', 8)");
  // The date is taken before and after the call, so the test also passes when midnight falls in
  // between.
  EXPECT_THAT(today, testing::AnyOf(before, TimeUtil::Get("%Y%m%d", 8)));
}

TEST_F(TextFunctions, NumbersAreRangeChecked) {
  // The width 4294967301 is 2 to the power of 32 plus 5, which would pass as 5 if it were cut to
  // 32 bits. The word gives NaN and the division infinity, and both must fail the check as well.
  expectErrors({{"q:fill('A', -1, '*', 0)", "The width of fill() must be a number from 0 to 26214395, but is [-1]"},
                {"q:fill('A', 4294967301, '*', 0)", "The width of fill()"},
                {"q:fill('A', 'five', '*', 0)", "The width of fill()"},
                {"q:fill('A', 5, '*', 1 div 0)", "The type of fill()"},
                {"q:time('%Y', 2000000000)", "The size of time()"},
                {"q:ascii(256)", "The code of ascii()"},
                {"q:ascii(-1)", "The code of ascii()"}});
}

TEST_F(TextFunctions, RegularExpressionsSearchTheValue) {
  // The value is that of the first group. It is empty when the pattern has no group, when nothing
  // matches, or when the first group took no part in the match, as with the optional x.
  expectValues({{"q:regex('a ref=AB12;', 'ref=(?&lt;Ref_1>\\w+)(;)')", "AB12"},
                {"q:regex('abc', 'b')", ""},
                {"q:regex('abc', '(x)')", ""},
                {"q:regex('abc', '(x)?(b)')", ""},
                {"q:regex-match('abc', 'b')", "true"},
                {"not(q:regex-match('abc', '^b'))", "true"}});
  for (const char* call : {"q:regex('a', '(')", "q:regex-match('a', '(')"}) {
    EXPECT_THROW(valueOf(call), std::runtime_error);
  }
}

TEST_F(TextFunctions, HashMatchesTheVectorsOfRfc1321) {
  expectValues({{"q:hash('')", "d41d8cd98f00b204e9800998ecf8427e"},
                {"q:hash('a')", "0cc175b9c0f1b6a831c399e269772661"},
                {"q:hash('message digest')", "f96b697d7cb7938d525a2f31aaf161d0"}});
}

TEST_F(TextFunctions, Base64WrapsNodesInAnEnvelope) {
  const std::string message = "<m k='v'><a>é &amp;</a><a/></m>";
  // The nodes come in document order, not in the order of the union, so the attribute precedes the
  // element. An attribute contributes its value and an element its markup, with the text after
  // them.
  EXPECT_EQ(Base64::decode(valueOf("q:base64(m/a | m/@k, 'T', 'E')", message)), "<E>v<a>é &amp;</a><a/>T</E>");
  EXPECT_EQ(Base64::decode(valueOf("q:base64(none, 'T', 'E')")), "<E>T</E>");
  expectErrors({{"q:base64('text', 'T', 'E')", "Xalan transform error : "}});
}

TEST_F(TextFunctions, AWrongNumberOfArgumentsEndsTheTransformation) {
  expectErrors({{"q:replace('a', 'b')", "The replace function accepts only 3 args."},
                {"q:time('%Y')", "The Time() function takes two arguments! [format, buffersize], but received 1"},
                {"q:hash()", "The Hash() function takes one argument! [ stringToCRC ], but received 0"},
                {"q:ascii(1, 2, 3, 4)", "The Ascii() function takes 1 arguments! [code], but received 4"}});
}

}  // namespace
}  // namespace Qirvo
