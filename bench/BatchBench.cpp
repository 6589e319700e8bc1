/*
 * Checks that batch storages scale about linearly, by timing each on 100,000 and on 10,000 items,
 * and that reading a flat file does not hold much of it in memory. A maker of work takes an item
 * count, does its untimed preparation at once and returns the closure that compare times. Reading
 * closures count what they dequeue and throw on a mismatch, so a storage that loses items cannot
 * pass as a fast one.
 */
#include <malloc.h>
#include <sys/resource.h>

#include <fstream>
#include <stdexcept>

#include "BatchManager/Storages/BatchFlatfileStorage.h"
#include "BatchManager/Storages/BatchXMLfileStorage.h"
#include "BatchManager/Storages/BatchZipArchiveStorage.h"
#include "BatchManager/Storages/BatchZipStorage.h"
#include "Batches.h"
#include "Comparison.h"
#include "Files.h"

namespace Qirvo::Bench {
namespace {

using namespace Testing;

constexpr std::size_t FEW = 10000;
constexpr std::size_t MANY = 100000;

/// 99 bytes.
std::string payment(std::size_t number) {
  // Adding 10,000,000 keeps the identifier at eight digits for the numbers used here, up to
  // 999,999, so the payments are equally long.
  return "<Payment><Id>" + std::to_string(10000000 + number) +
         R"(</Id><Amount Ccy="EUR">1250.00</Amount><To>RO49AAAA1B3100759384</To></Payment>)";
}

void expectItems(BatchStorageBase& storage, std::size_t count) {
  // Starts at one because the item marked last ends the loop without being added. With three items
  // the loop adds two and read ends at 3.
  std::size_t read = 1;
  while (!storage.dequeue().isLast()) ++read;
  if (read != count) throw std::runtime_error("Read " + std::to_string(read) + " of " + std::to_string(count));
}

/// `workFor` prepares the work on a batch of so many items.
template <class WorkFor>
void compareGrowth(const std::string& name, WorkFor workFor) {
  // The allocator keeps a small batch's pages for the next run but not a large one's. Both start without any.
  const auto returnPages = [] { malloc_trim(0); };
  // Linear growth gives a ratio near 10, so 12 leaves some room for noise, while quadratic growth
  // would give about 100.
  compare(name + ", 100,000 / 10,000 items", {workFor(MANY), returnPages}, {workFor(FEW), returnPages}, atMost(12),
          {.rounds = 5});
}

// The file is written here, outside the closure, so only reading is timed. The stream closes on
// return, which flushes the last lines before the closure can run.
auto flatFileReading(std::size_t count) {
  const std::string path = std::to_string(count) + ".txt";
  std::ofstream file{path};
  for (std::size_t number = 0; number < count; ++number) file << payment(number) << '\n';

  return [path, count] {
    BatchFlatfileStorage storage;
    storage.setTemplate(sourcePath("qirvo_base/test/batch/data/lines.template.xml"));
    storage.open(path, READ);
    expectItems(storage, count);
  };
}

auto xmlWriting(std::size_t count, const std::string& stylesheet) {
  return [count, stylesheet] {
    BatchXMLfileStorage storage;
    storage.setXslt(stylesheet);
    storage.setXPath("Payments/Payment");
    storage.open("batch", WRITE);
    // Without a stylesheet the first item is a whole document that brings the parents named in the
    // XPath, and the later ones are bare payments. With a stylesheet even the first is bare.
    enqueue(storage,
            textItem(stylesheet.empty() ? "<File><Payments>" + payment(0) + "</Payments></File>" : payment(0)));
    for (std::size_t number = 1; number < count; ++number) enqueue(storage, textItem(payment(number)));
    // Serialising belongs to the timed work, and DoNotOptimize keeps the unread result from being
    // optimised away.
    benchmark::DoNotOptimize(storage.getSerializedXml());
  };
}

template <class Storage>
std::unique_ptr<ManagedBuffer> zipped(std::size_t count) {
  Storage storage;
  storage.open("batch", WRITE);
  for (std::size_t number = 0; number < count; ++number) {
    enqueue(storage, binaryItem(payment(number), std::to_string(number) + ".xml"));
  }
  return std::unique_ptr<ManagedBuffer>{storage.getBuffer()};
}

template <class Storage>
void compareZip(const std::string& name) {
  compareGrowth("write " + name, [](std::size_t count) { return [count] { zipped<Storage>(count); }; });
  compareGrowth("read " + name, [](std::size_t count) {
    // The archive is built once, when the closure is made, and kept as a string, so zipping does
    // not count towards reading.
    return [count, archive = zipped<Storage>(count)->str()] {
      Storage storage;
      openArchive(storage, archive);
      expectItems(storage, count);
    };
  });
}

// The peak is that of the whole process, so this must come first.
void measureFlatFileMemory() {
  constexpr std::size_t LINES = 1000000;
  // The 1 is the newline: a million lines of 100 bytes make 100 MB, so the bound of 0.5 allows a
  // peak of 50 MB.
  const double megabytes = static_cast<double>(LINES * (payment(0).size() + 1)) / 1e6;
  const auto read = flatFileReading(LINES);
  read();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in units of 1024 bytes.
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
  report("peak memory reading a flat file / its size", {peak, megabytes, "MB", {}}, atMost(0.5));
}

}  // namespace

void runComparisons() {
  measureFlatFileMemory();
  compareGrowth("read a flat file", flatFileReading);
  compareGrowth("write XML by path", [](std::size_t count) { return xmlWriting(count, ""); });
  compareGrowth("write XML by stylesheet", [](std::size_t count) {
    return xmlWriting(count, sourcePath("qirvo_base/test/batch/data/payments.xslt"));
  });
  compareZip<BatchZipArchiveStorage>("a zip in memory");
  compareZip<BatchZipStorage>("a zip file");
}

}  // namespace Qirvo::Bench
