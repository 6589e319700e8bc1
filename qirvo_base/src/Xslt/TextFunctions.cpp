/*
 * Implements the extension functions that work on text alone. Each constructor passes on the
 * allowed number of arguments and the error texts, and each call() reads its arguments as UTF-8
 * and returns a text or a truth value. The fill function counts characters, not bytes, with the
 * help of firstCharacters(). Both regex functions share a cache of compiled patterns for each
 * thread.
 */
#include "Xslt/TextFunctions.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <unordered_map>

#include "Base64.h"
#include "ManagedBuffer.h"
#include "SSL/HMAC.h"
#include "StringUtil.h"
#include "TimeUtil.h"
#include "Utf8.h"
#include "Xslt/XPathHelper.h"

namespace Qirvo {
namespace {

// No longer text would fit into a message.
constexpr int MAX_LENGTH = ManagedBuffer::DEFAULT_MAX_SIZE;

enum FillType { LEFT_ALIGNED = 0, RIGHT_ALIGNED = 1 };

struct Characters {
  std::string text;
  std::size_t count = 0;
};

// Takes characters off a view and returns what has gone from its front, so no character is cut in
// half. For "Zoë!" and 3, that is "Zoë": 4 bytes, count 3. A shorter text is returned whole, with
// its own count.
Characters firstCharacters(std::string_view text, std::size_t most) {
  std::string_view rest = text;
  std::size_t count = 0;
  for (; count < most && !rest.empty(); ++count) Utf8::takeCharacter(rest);
  return {std::string{text.substr(0, text.size() - rest.size())}, count};
}

// With width 5 and filler "*", type 0 turns "abc" into "abc**" and type 1 into "**abc". Both cut
// "abcdef" to "abcde". A negative type gives the empty text.
std::string filled(const std::string& value, std::size_t width, std::string_view filler, int type) {
  if (type < LEFT_ALIGNED) return {};
  if (type > RIGHT_ALIGNED) {
    const std::size_t length = firstCharacters(value, value.size()).count;
    // Types above 1 ignore the filler, cut nothing and add spaces up to the next multiple of the
    // width. For width 5, 7 characters get (5 - 2) % 5 = 3 spaces and 10 get none. A width of 0 is
    // kept away from the division.
    return value + std::string(width == 0 ? 0 : (width - length % width) % width, ' ');
  }
  const Characters kept = firstCharacters(value, width);
  std::string padding;
  // Counts rounds, not the characters added, so the loop also ends when the filler is empty.
  for (std::size_t length = kept.count; length < width; ++length) padding += filler;
  return type == LEFT_ALIGNED ? kept.text + padding : padding + kept.text;
}

// Named groups need no care here: the library numbers them along with the others.
const boost::regex& compiled(const std::string& pattern) {
  // A stylesheet may build its patterns from messages, so their number has no end.
  constexpr std::size_t MOST_KEPT = 1000;
  // One cache for each thread, so it needs no lock.
  thread_local std::unordered_map<std::string, boost::regex> patterns;
  if (patterns.size() > MOST_KEPT) patterns.clear();
  // Compiles the pattern only when it is not cached yet. An invalid one throws and is not kept.
  // The reference holds until a later call clears the map, so use it at once and do not store it.
  return patterns.try_emplace(pattern, pattern).first->second;
}

}  // namespace

FunctionReplace::FunctionReplace() : ClonedFunction({3, 3, "The replace function accepts only 3 args."}) {}

ExtensionFunction::Result FunctionReplace::call(const Arguments& arguments) const {
  return StringUtil::Replace(arguments.text(0), arguments.text(1), arguments.text(2));
}

// Any number of arguments is allowed here, so that a wrong one reaches call() instead of failing
// in execute().
FunctionFill::FunctionFill()
    : ClonedFunction(
          {0, ANY_NUMBER,
           "The fill function accepts only 4 args. ( value, how many chars in the result, fill char, fill type )"}) {}

ExtensionFunction::Result FunctionFill::call(const Arguments& arguments) const {
  // Alone among the functions, this one answers a wrong call with a value.
  if (arguments.size() != 4) return std::string{"bad"};
  return filled(arguments.text(0), arguments.integer(1, "The width of fill()", 0, MAX_LENGTH),
                firstCharacters(arguments.text(2), 1).text, arguments.integer(3, "The type of fill()"));
}

FunctionTime::FunctionTime()
    : ClonedFunction({2, 2, "The time function accepts only 2 args [format, buffersize]",
                      "The Time() function takes two arguments! [format, buffersize], but received "}) {}

ExtensionFunction::Result FunctionTime::call(const Arguments& arguments) const {
  // Has no lower bound, so that a size of 0 or less gives the empty text and not an error.
  const int size = arguments.integer(1, "The size of time()", std::numeric_limits<int>::min(), MAX_LENGTH);
  return size > 0 ? TimeUtil::Get(arguments.text(0), size) : std::string{};
}

FunctionAscii::FunctionAscii()
    : ClonedFunction({1, 1, "The ascii function accepts only 1 arg [code]",
                      "The Ascii() function takes 1 arguments! [code], but received "}) {}

ExtensionFunction::Result FunctionAscii::call(const Arguments& arguments) const {
  std::string text;
  // Codes from 128 up take two bytes in UTF-8. Code 0 ends as the empty text, because execute()
  // stops at a NUL.
  Utf8::append(text, arguments.integer(0, "The code of ascii()", 0, 255));
  return text;
}

FunctionRegex::FunctionRegex()
    : ClonedFunction({2, 2, "The regex function accepts only 2 arg [value,regex]",
                      "The regex function takes 1 arguments! [value,regex], but received "}) {}

ExtensionFunction::Result FunctionRegex::call(const Arguments& arguments) const {
  // Needs a name of its own, as the match refers to positions inside this string.
  const std::string value = arguments.text(0);
  boost::smatch match;
  // "Ref:(\d+)" finds "1234" in "Ref:1234". A pattern without a group gives the empty text even
  // when it matches.
  return boost::regex_search(value, match, compiled(arguments.text(1))) ? match.str(1) : std::string{};
}

FunctionRegexMatch::FunctionRegexMatch()
    : ClonedFunction({2, 2, "The regex-match function accepts only 2 arg [value,regex]",
                      "The regex-match function takes 2 arguments! [value,regex], but received "}) {}

ExtensionFunction::Result FunctionRegexMatch::call(const Arguments& arguments) const {
  return boost::regex_search(arguments.text(0), compiled(arguments.text(1)));
}

FunctionHash::FunctionHash()
    : ClonedFunction({1, 1, "The hash function accepts only 1 argument [ stringToCRC ]",
                      "The Hash() function takes one argument! [ stringToCRC ], but received "}) {}

ExtensionFunction::Result FunctionHash::call(const Arguments& arguments) const { return Md5Hex(arguments.text(0)); }

FunctionBase64::FunctionBase64()
    : ClonedFunction({3, 3, "The base64 function accepts 3 arguments [ nodeset, trailer, envelope ]",
                      "The Base64() function takes 3 arguments [ nodeset, trailer, envelope ], but received "}) {}

ExtensionFunction::Result FunctionBase64::call(const Arguments& arguments) const {
  // Read as nodes, since text() would reduce them to their string value and lose the markup.
  const xalanc::NodeRefListBase& nodes = arguments.values[0]->nodeset();
  const std::string envelope = arguments.text(2);
  std::string text = "<" + envelope + ">";
  for (std::size_t i = 0; i < nodes.getLength(); ++i) text += XPathHelper::SerializeToString(nodes.item(i));
  // The trailer is added as it stands, so it may hold markup. The envelope is a bare name, written
  // into both tags.
  text += arguments.text(1) + "</" + envelope + ">";
  return Base64::encode(text);
}

}  // namespace Qirvo
