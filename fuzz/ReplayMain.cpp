// Stands in for libFuzzer in the ordinary builds: runs a fuzzer once over each file of its corpus.

#include <filesystem>
#include <iostream>

#include "FileOutputter.h"
#include "Files.h"
#include "Fuzzer.h"
#include "Sandbox.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path corpus = std::filesystem::absolute(argv[1]);
  const Qirvo::Testing::Sandbox sandbox;
  Qirvo::FileOutputter::setTerminated(true);
  for (const auto& file : std::filesystem::directory_iterator{corpus}) {
    std::cout << file.path().filename() << std::endl;
    Qirvo::fuzz(Qirvo::Testing::readFile(file.path()));
  }
  return std::filesystem::is_empty(corpus) ? 1 : 0;
}
