/*
 * Starts a program with fork and execv, its standard streams tied to files in a temporary folder,
 * and reads its output back from those files. isRunning() is where the end of the process is
 * normally noticed: it collects the exit code once and keeps it. wait(), signal() and the
 * destructor ask it first, so a process already collected is not signalled again. run() and
 * outputOf() wrap a whole life of a child in one call.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

#include "Files.h"
#include "Waiting.h"

namespace Qirvo::Testing {
namespace {

/// The command line that has `env` set the folder and the variables and then become the program.
std::vector<std::string> throughEnv(const Command& command) {
  // The order matters to env: its own option first, then the NAME=value words, and the first word
  // after those is the program, which env looks up on the PATH.
  std::vector<std::string> line{"/usr/bin/env"};
  if (!command.folder.empty()) line.push_back("--chdir=" + command.folder);
  line.insert(line.end(), command.environment.begin(), command.environment.end());
  line.insert(line.end(), command.arguments.begin(), command.arguments.end());
  return line;
}

const passwd* accountFor(const Command& command) {
  // Only root can change to another user, so otherwise the child keeps this process's user.
  if (command.user.empty() || geteuid() != 0) return nullptr;
  const passwd* account = getpwnam(command.user.c_str());
  if (!account) throw std::runtime_error("No user " + command.user);
  return account;
}

bool redirect(int stream, const std::string& path, int flags) {
  // A failed open gives -1, on which dup2 fails too. The extra descriptor stays open here and is
  // closed by the exec.
  return dup2(open(path.c_str(), flags), stream) == stream;
}

pid_t spawn(const Command& command, const TemporaryFolder& streams) {
  const std::string input = streams.write("input", command.input);
  const std::string output = streams.write("output", "");
  const std::string errors = streams.write("errors", "");
  const passwd* account = accountFor(command);
  std::vector<std::string> line = throughEnv(command);
  // One element more than the words, left null, because execv needs a null at the end. The others
  // point into `line`, which must not change from here on.
  std::vector<char*> arguments(line.size() + 1);
  for (std::size_t i = 0; i < line.size(); ++i) arguments[i] = line[i].data();

  // The files, the account and the arguments are prepared before this, so the child has only
  // system calls left to make.
  const pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid > 0) return pid;

  // Changing the user clears the parent-death signal, so that is set last.
  if (redirect(STDIN_FILENO, input, O_RDONLY) && redirect(STDOUT_FILENO, output, O_WRONLY | O_APPEND) &&
      redirect(STDERR_FILENO, errors, O_WRONLY | O_APPEND) && close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0 &&
      (!account || (setgid(account->pw_gid) == 0 && setuid(account->pw_uid) == 0)) &&
      prctl(PR_SET_PDEATHSIG, SIGKILL) == 0) {
    execv(arguments[0], arguments.data());
  }
  // Reached when a step above or execv failed. _exit keeps the child from running the parent's
  // destructors and flushing its copied buffers.
  _exit(127);
}

}  // namespace

// m_Streams is declared before m_Pid, so the folder exists when spawn() writes to it.
ChildProcess::ChildProcess(const Command& command) : m_Pid(spawn(command, m_Streams)) {}

ChildProcess::~ChildProcess() {
  if (!isRunning()) return;
  kill(m_Pid, SIGKILL);
  waitpid(m_Pid, nullptr, 0);
}

void ChildProcess::signal(int number) {
  if (isRunning()) kill(m_Pid, number);
}

bool ChildProcess::isRunning() {
  // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. SIGKILL,
  // signal 9, becomes 137.
  if (int status = 0; !m_ExitCode && waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
    m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return !m_ExitCode;
}

int ChildProcess::wait(std::chrono::seconds limit) {
  if (!eventually([this] { return !isRunning(); }, limit)) {
    throw std::runtime_error("The process did not end in time:\n" + output() + errors());
  }
  return *m_ExitCode;
}

std::string ChildProcess::output() const { return readFile(m_Streams / "output"); }

std::string ChildProcess::errors() const { return readFile(m_Streams / "errors"); }

Outcome run(const Command& command) {
  ChildProcess child{command};
  // Braces are evaluated from left to right, so the files are read after the process has ended.
  return {child.wait(), child.output(), child.errors()};
}

std::string outputOf(const Command& command) {
  const Outcome outcome = run(command);
  if (outcome.exitCode != 0) {
    throw std::runtime_error(command.arguments.front() + " ended with " + std::to_string(outcome.exitCode) + ":\n" +
                             outcome.output + outcome.errors);
  }
  return outcome.output;
}

}  // namespace Qirvo::Testing
