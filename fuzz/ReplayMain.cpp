// Stands in for libFuzzer in the ordinary builds: runs a fuzzer once over each file of its corpus.

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "FileOutputter.h"
#include "Files.h"
#include "Fuzzer.h"
#include "Sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr int REFUSED = 2;

int refuse(const char* program, const std::string& reason) {
  std::cerr << reason << "\nusage: " << program << " FOLDER\n"
            << "Runs the fuzzer once over each file of the folder. The flags of libFuzzer need a build of the fuzz "
               "preset.\n";
  return REFUSED;
}

/// Empty, with the reason in the error, when the folder cannot be listed.
std::vector<fs::path> filesOf(const fs::path& folder, std::error_code& error) {
  std::vector<fs::path> files;
  for (fs::directory_iterator file{folder, error}, end; !error && file != end; file.increment(error)) {
    files.push_back(file->path());
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "replay";
  if (argc != 2) return refuse(program, "It takes one argument.");
  const std::string given = argv[1];
  if (given.starts_with('-')) return refuse(program, "[" + given + "] is a flag.");
  std::error_code error;
  // Absolute, since the sandbox changes the working folder.
  const fs::path corpus = fs::absolute(given, error);
  if (!fs::is_directory(corpus, error)) return refuse(program, "[" + given + "] is no folder.");
  const std::vector<fs::path> files = filesOf(corpus, error);
  if (error) return refuse(program, "[" + given + "] cannot be listed: " + error.message() + ".");

  const Qirvo::Testing::Sandbox sandbox;
  Qirvo::FileOutputter::setTerminated(true);
  for (const fs::path& file : files) {
    std::cout << file.filename() << std::endl;
    Qirvo::fuzz(Qirvo::Testing::readFile(file));
  }
  return files.empty() ? 1 : 0;
}
