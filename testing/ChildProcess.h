#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TemporaryFolder.h"

namespace Qirvo::Testing {

struct Command {
  std::vector<std::string> arguments;    ///< the first is the program, looked for on the PATH
  std::vector<std::string> environment;  ///< NAME=value, on top of this process's
  std::string folder;                    ///< the working folder, if not this process's
  std::string input;                     ///< standard input
  std::string user;                      ///< whom to run as when this process is root
};

/// Another program, with its output captured. It is killed when this object is destroyed, and also when the thread
/// that started it ends, so a test that crashes leaves no server behind.
class ChildProcess {
 public:
  explicit ChildProcess(const Command& command);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t pid() const { return m_Pid; }
  void signal(int number);
  bool isRunning();
  /// The exit code, or 128 plus the signal that ended it. Throws std::runtime_error when the limit passes first.
  int wait(std::chrono::seconds limit = std::chrono::seconds{120});

  /// What it has written so far.
  std::string output() const;
  std::string errors() const;

 private:
  TemporaryFolder m_Streams;
  pid_t m_Pid;
  std::optional<int> m_ExitCode;
};

struct Outcome {
  int exitCode;
  std::string output;
  std::string errors;
};

/// Runs the command to its end.
Outcome run(const Command& command);
/// Runs the command and returns its standard output. Throws std::runtime_error, with all it wrote, when it fails.
std::string outputOf(const Command& command);

}  // namespace Qirvo::Testing
