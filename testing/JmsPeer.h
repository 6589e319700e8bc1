#pragma once

#include <optional>
#include <string>

#include "ChildProcess.h"
#include "Files.h"
#include "Utf8.h"

namespace Qirvo::Testing {

/// The command that runs the Java JMS client on a queue. The actions, and the lines of their input:
/// - "send": for each message its kind (text, bytes, map, object or stream), its body's file and fields such as
/// "correlation=c",
///   "replyTo=queue://q" or "Integer:name=1", with tabs between them. Prints the messages' ids.
/// - "receive": for each message a file for its body. Prints its kind, its id and its fields.
/// - "serve": a body. Carries out orders such as "put 100", "get 100" and "getById 100" from the queue of the same name
///   followed by ".orders", with a commit for each message ("put 100 10": one for every ten), and puts the nanoseconds
///   that each order took on the one followed by ".results".
/// Half a surrogate pair, which a Java string may hold, is written as a backslash, "u" and its four hexadecimal digits,
/// both in what it reads (the queue's name, the values of fields, and JMS_ID_PREFIX, how the ids of its messages begin,
/// in the environment) and in what it prints.
inline Command jmsPeer(const std::string& action, const std::string& uri, const std::string& queue, std::string input) {
  // Only a benchmark runs long enough to repay the optimising compiler.
  const char* compilers = action == "serve" ? "-XX:+TieredCompilation" : "-XX:TieredStopAtLevel=1";
  return {.arguments = {"java", compilers, "-XX:-UsePerfData", "-cp", "/usr/share/activemq/lib/*",
                        sourcePath("testing/JmsPeer.java"), action, uri, queue},
          .input = std::move(input)};
}

/// A text that the Java client printed, or reads, as the broker's bytes stand for it here: a surrogate pair as its
/// character, and half of one as the three bytes that Java writes for it.
inline std::string javaText(const std::string& printed) {
  constexpr char32_t HIGH = 0xD800, LOW = 0xDC00, END = 0xE000;
  std::string text;
  std::optional<char32_t> high;
  const auto endHigh = [&] {
    if (high) Utf8::append(text, *high);
    high.reset();
  };
  for (std::size_t i = 0; i < printed.size(); ++i) {
    if (printed.compare(i, 2, "\\u") != 0 || i + 6 > printed.size()) {
      endHigh();
      text += printed[i];
      continue;
    }
    const auto unit = static_cast<char32_t>(std::stoul(printed.substr(i + 2, 4), nullptr, 16));
    i += 5;
    if (high && unit >= LOW && unit < END) {
      Utf8::append(text, 0x10000 + ((*high - HIGH) << 10 | (unit - LOW)));
      high.reset();
      continue;
    }
    endHigh();
    if (unit >= HIGH && unit < LOW) {
      high = unit;
    } else {
      Utf8::append(text, unit);
    }
  }
  endHigh();
  return text;
}

}  // namespace Qirvo::Testing
