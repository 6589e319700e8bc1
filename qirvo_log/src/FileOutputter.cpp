/*
 * Gives each thread its own trace file, so writing a line needs no lock. The first request for a
 * stream creates the thread's file object, which counts the requests and rotates the file when the
 * limit is passed. The registry behind the mutex holds the prefix and the positions of ended
 * threads, and is touched only when a file object is created or destroyed or the prefix is set.
 */
#include "FileOutputter.h"

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

#include "ThisThread.h"
#include "ThreadSpecific.h"
#include "TraceLog.h"

namespace Qirvo {
namespace {

[[maybe_unused]] const bool announced = announceThreadKeys("log");

std::atomic<unsigned long> maxLines{0};
std::atomic<unsigned long> maxExtraFiles{0};
std::atomic<bool> outputTerminated{false};

struct Position {
  unsigned long extraFile = 0;
  unsigned long lines = 0;
};

struct Registry {
  std::mutex mutex;
  std::string prefix = "Unnamed";
  /// Where each ended thread left off, by file name, for a later thread that gets the same handle.
  std::map<std::string, Position> ended;
};

// Never destroyed, since threads may trace while the process exits.
Registry& registry = *new Registry;

class TraceFile {
 public:
  // A thread whose file name was used by an ended thread carries on at that position and appends;
  // otherwise the file is emptied. The position has to be restored before open, which derives the
  // file name from it.
  TraceFile() {
    const std::lock_guard lock{registry.mutex};
    m_Stem = (registry.prefix.empty() ? "Bootstrap" : registry.prefix) + "_" + ThisThread::Id();
    const auto predecessor = registry.ended.find(m_Stem);
    m_Fresh = predecessor == registry.ended.end();
    if (!m_Fresh) m_Position = predecessor->second;
    open(m_Fresh ? std::ios::trunc : std::ios::app);
  }

  ~TraceFile() {
    const std::lock_guard lock{registry.mutex};
    registry.ended[m_Stem] = m_Position;
  }

  std::ostream& nextLine() {
    // Read once, so that the test and the message in the rotated file use the same limit even if
    // another thread changes it meanwhile.
    const unsigned long limit = maxLines;
    // The first line of a fresh file is not counted. With a limit of 100, the next 101 calls raise
    // the counter to 101, and the 103rd call rotates.
    if (std::exchange(m_Fresh, false) || limit == 0) return m_Stream;
    if (m_Position.lines > limit) {
      rotate(limit);
    } else {
      ++m_Position.lines;
    }
    return m_Stream;
  }

 private:
  void open(std::ios::openmode mode) {
    const std::string number = m_Position.extraFile > 0 ? "_" + std::to_string(m_Position.extraFile) : "";
    // Closing a stream that is not open sets its fail bit, which a successful open clears again.
    m_Stream.close();
    m_Stream.open(m_Stem + number + ".log", std::ios::binary | mode);
  }

  void rotate(unsigned long limit) {
    const unsigned long extraFiles = maxExtraFiles;
    // With three extra files the number runs 0, 1, 2, 3, 1, so the file without a number is not
    // reused. With none, the number stays and the current file is emptied.
    if (extraFiles > 0) m_Position.extraFile = m_Position.extraFile < extraFiles ? m_Position.extraFile + 1 : 1;
    m_Position.lines = 0;
    open(std::ios::trunc);
    if (extraFiles == 0) {
      m_Stream << "Log rewind because MaxLines was exceeded [" << limit << "]\n";
    } else {
      m_Stream << "Log file created because MaxLines was exceeded [" << limit << "] and MaxExtraFiles is ["
               << extraFiles << "]\n";
    }
  }

  std::ofstream m_Stream;
  std::string m_Stem;
  Position m_Position;
  bool m_Fresh = true;
};

ThreadSpecific<TraceFile> traceFile;

}  // namespace

std::ostream& FileOutputter::getStream() { return traceFile.get().nextLine(); }

void FileOutputter::setLogPrefix(std::string prefix) {
  const std::lock_guard lock{registry.mutex};
  registry.prefix = std::move(prefix);
}

void FileOutputter::setLogMaxLines(unsigned long lines) { maxLines = lines; }

void FileOutputter::setLogMaxExtraFiles(unsigned long files) { maxExtraFiles = files; }

bool FileOutputter::wasTerminated() { return outputTerminated; }

void FileOutputter::setTerminated(bool terminated) { outputTerminated = terminated; }

}  // namespace Qirvo
