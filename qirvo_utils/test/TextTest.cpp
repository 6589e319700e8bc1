#include <climits>
#include <typeinfo>

#include "Expectations.h"
#include "Secrets.h"
#include "StringUtil.h"
#include "Utf8.h"

namespace Qirvo {
namespace {

using namespace std::string_literals;
using testing::StartsWith;

TEST(StringUtil, SplitsAtTheFirstCharacterOfTheSeparator) {
  const struct {
    const char *text, *separator;
    std::vector<std::string> tokens;
  } cases[] = {
      {"a,b,,c", ",", {"a", "b", "", "c"}}, {"a,", ",", {"a", ""}}, {"", ",", {""}}, {"a::b", "::", {"a", ":b"}}};
  for (const auto& c : cases) {
    StringUtil tokenizer{c.text};
    tokenizer.Split(c.separator);
    std::vector<std::string> tokens;
    while (tokenizer.MoreTokens()) tokens.push_back(tokenizer.NextToken());
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_EQ(tokenizer.NextToken(), "");
  }
}

TEST(StringUtil, TrimsSearchesAndReplaces) {
  EXPECT_EQ(StringUtil::Trim("  x\t \0 y"s), "x\t");
  EXPECT_EQ(StringUtil::Trim("   "), "");
  EXPECT_EQ(StringUtil::Replace("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(StringUtil::Replace("abc", "", "x"), "abc");
  EXPECT_EQ(StringUtil::CaseInsensitiveFind("Hello", "LL"), 2);
  EXPECT_EQ(StringUtil::CaseInsensitiveFind("Hello", "z"), std::string::npos);
  EXPECT_FALSE(StringUtil::IsAlphaNumeric("a1é"));

  EXPECT_EQ(StringUtil::FindBetween("]a[x]b", "[", "]"), "x");
  EXPECT_EQ(StringUtil::FindBetween("M x M", "M", "M"), " x M");
  EXPECT_THROW_TEXT(StringUtil::FindBetween("a[x]", "(", "]"), std::runtime_error, "Index out of bounds ( first )");
  EXPECT_THROW_TEXT(StringUtil::FindBetween("a[x]", "[", ")"), std::runtime_error, "Index out of bounds ( last )");
}

TEST(StringUtil, ParsesTheLeadingNumber) {
  EXPECT_EQ(StringUtil::ParseInt(" -12x"), -12);
  EXPECT_EQ(StringUtil::ParseInt("x"), 0);
  EXPECT_EQ(StringUtil::ParseInt("4294967297"), INT_MAX);
  EXPECT_EQ(StringUtil::ParseUInt("4294967297"), UINT_MAX);
  EXPECT_THROW(StringUtil::ParseULong("-1"), std::bad_cast);
  EXPECT_THROW(StringUtil::ParseShort("40000"), std::bad_cast);
}

TEST(StringUtil, ReadsAndWritesFilesOrSaysWhyNot) {
  StringUtil::SerializeToFile("lines", "a\0\r\nb\n"s);
  EXPECT_EQ(StringUtil::DeserializeFromFile("lines"), "a\0\r\nb"s);

  EXPECT_THROW(StringUtil::SerializeToFile("absent/file", "x"), std::runtime_error);
  EXPECT_THROW(StringUtil::SerializeToFile("/dev/full", "x"), std::runtime_error);
  EXPECT_THROW(StringUtil::DeserializeFromFile("."), std::runtime_error);
  EXPECT_THROW_TEXT(StringUtil::DeserializeFromFile("absent"), std::runtime_error,
                    StartsWith("Can't open source file [absent]. Error code : 2 ["));
}

TEST(Utf8, ConvertsCharactersOfEveryLength) {
  EXPECT_EQ(Utf8::toUtf16("aé€😀"), u"aé€😀");
  EXPECT_EQ(Utf8::fromUtf16(u"aé€😀"), "aé€😀");
  EXPECT_THROW(Utf8::fromUtf16(std::u16string{u'a', 0xD83D}), std::runtime_error);
}

TEST(Utf8, RecognisesBrokenSequences) {
  for (const char* text : {"\xE9", "\x80", "\xE2\x82", "\xE2\x82x", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(Utf8::isValid(text)) << testing::PrintToString(text);
  }
  EXPECT_EQ(Utf8::toXmlText("a\x01\t\xE9é\xEF\xBF\xBF"), "a\uFFFD\t\uFFFDé\uFFFD");
}

TEST(Utf8, CutsBetweenCharacters) {
  EXPECT_EQ(Utf8::truncated("a😀b", 4), "a");
  EXPECT_EQ(Utf8::truncated("a😀b", 5), "a😀");
  EXPECT_EQ(Utf8::truncated("a😀b", 9), "a😀b");
}

TEST(Utf8, EscapesWhatCouldBreakOrDisguiseALine) {
  const struct {
    std::string text, escaped;
  } cases[] = {{"Zahlung für Müller € 😀 \"x\" [y]", "Zahlung für Müller € 😀 \"x\" [y]"},
               {"a\nb\r\tc", "a\\x0Ab\\x0D\\x09c"},
               {std::string{"\0\x1B[2J\x7F", 6}, "\\x00\\x1B[2J\\x7F"},
               {"\u0085\u009B\u00A0", "\\xC2\\x85\\xC2\\x9B\u00A0"},
               {"\xFF\xC3 \xE2\x82 \xED\xA0\x80", "\\xFF\\xC3 \\xE2\\x82 \\xED\\xA0\\x80"},
               {"C:\\x0A\\", "C:\\\\x0A\\\\"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Utf8::escaped(c.text), c.escaped);
  }
}

TEST(Secrets, MasksPasswordsWhereverTheyStand) {
  const struct {
    const char *name, *value, *shown;
  } cases[] = {
      {"P7MCertPasswd", "x", "****"},
      {"dbPWD", "x", "****"},
      {"LAUKEY", "x", "****"},
      {"URI", "tcp://host:61616?a=b", "tcp://host:61616?a=b"},
      {"URI", "tcp://me:p@ss@host:1/q", "tcp://me:****@host:1/q"},
      {"URI", "tcp://h:1?username=me&password=a;b),c&x=1", "tcp://h:1?username=me&password=****&x=1"},
      {"URI", "failover:(tcp://a:1,tcp://me:s@b:2)?Password=s", "failover:(tcp://a:1,tcp://me:****@b:2)?Password=****"},
      {"Source", "DSN=d;PWD={a;b};UID=me", "DSN=d;PWD=****;UID=me"},
  };
  for (const auto& c : cases) EXPECT_EQ(Secrets::Masked(c.name, c.value), c.shown);
}

}  // namespace
}  // namespace Qirvo
