#pragma once

#include <string>

#include "ChildProcess.h"
#include "Files.h"

namespace Qirvo::Testing {

/// The command that runs the Java JMS client on a queue. The actions, and the lines of their input:
/// - "send": for each message its kind (text, bytes, map, object or stream), its body's file and fields such as
/// "correlation=c",
///   "replyTo=queue://q" or "Integer:name=1", with tabs between them. Prints the messages' ids.
/// - "receive": for each message a file for its body. Prints its kind, its id and its fields.
/// - "serve": a body. Carries out orders such as "put 100", "get 100" and "getById 100" from the queue "orders", with a
///   commit for each message, and puts the nanoseconds that each order took on the queue "results".
inline Command jmsPeer(const std::string& action, const std::string& uri, const std::string& queue, std::string input) {
  // Only a benchmark runs long enough to repay the optimising compiler.
  const char* compilers = action == "serve" ? "-XX:+TieredCompilation" : "-XX:TieredStopAtLevel=1";
  return {.arguments = {"java", compilers, "-XX:-UsePerfData", "-cp", "/usr/share/activemq/lib/*",
                        sourcePath("testing/JmsPeer.java"), action, uri, queue},
          .input = std::move(input)};
}

}  // namespace Qirvo::Testing
