#include "Sandbox.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <xercesc/util/PlatformUtils.hpp>

#include "DataSources.h"
#include "LogManager.h"

namespace Qirvo::Testing {
namespace {

namespace fs = std::filesystem;

/// Where the trace files are looked for, and how long each was when the current test began.
struct TraceMarks {
  fs::path root = ".";
  std::map<fs::path, std::uintmax_t> lengths;
};

// Written only between tests, while no test thread runs.
TraceMarks marks;

template <class Visit>
void forEachTraceFile(Visit visit) {
  std::error_code error;
  for (fs::recursive_directory_iterator file{marks.root, error}, end; !error && file != end; file.increment(error)) {
    if (file->path().extension() == ".log" && file->is_regular_file(error)) visit(file->path());
  }
}

/// What the file holds past its mark; all of it when it is new or was rotated since.
std::string unmarkedText(const fs::path& file) {
  std::ifstream stream{file, std::ios::binary};
  const auto mark = marks.lengths.find(file);
  std::error_code error;
  if (mark != marks.lengths.end() && mark->second <= fs::file_size(file, error)) {
    stream.seekg(static_cast<std::streamoff>(mark->second));
  }
  return {std::istreambuf_iterator<char>{stream}, std::istreambuf_iterator<char>{}};
}

}  // namespace

// The XML parser is never terminated: other static objects may still hold its documents at exit.
Sandbox::Sandbox() {
  // Other users, such as the database's owner, reach the folders made for them inside, and nothing else.
  fs::permissions(m_Folder.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
  setenv("TMPDIR", m_Folder.path().c_str(), 1);
  DataSources::isolate();
  fs::create_directory(m_Work);
  fs::permissions(m_Work, fs::perms::owner_all);
  fs::current_path(m_Work);
  marks = {m_Work, {}};
  xercesc::XMLPlatformUtils::Initialize();
}

Sandbox::~Sandbox() {
  LogManager::Terminate();
  marks = {};
}

void Sandbox::beginTest() {
  const fs::path folder = fs::path{m_Work} / ("test-" + std::to_string(++m_Tests));
  fs::create_directory(folder);
  fs::current_path(folder);
  marks.lengths.clear();
  forEachTraceFile([](const fs::path& file) {
    std::error_code error;
    marks.lengths[file] = fs::file_size(file, error);
  });
}

std::string traceText() {
  std::string text;
  forEachTraceFile([&](const fs::path& file) { text += unmarkedText(file); });
  return text;
}

std::size_t timesTraced(const std::string& text) {
  const std::string trace = traceText();
  std::size_t count = 0;
  for (auto at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++count;
  return count;
}

}  // namespace Qirvo::Testing
