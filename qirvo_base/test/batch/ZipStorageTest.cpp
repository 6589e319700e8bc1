#include <algorithm>
#include <filesystem>
#include <random>

#include "Base64.h"
#include "BatchManager/Storages/BatchZipArchiveStorage.h"
#include "BatchManager/Storages/BatchZipStorage.h"
#include "Batches.h"
#include "ChildProcess.h"
#include "Expectations.h"
#include "Files.h"
#include "Sandbox.h"

namespace Qirvo::Testing {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using namespace std::string_literals;

constexpr std::size_t LIMIT = ManagedBuffer::DEFAULT_MAX_SIZE;

std::string randomBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::ranges::generate(bytes, [random = std::mt19937{}]() mutable { return static_cast<char>(random()); });
  return bytes;
}

template <class Storage>
std::string zipped(const std::vector<BatchItem>& items) {
  Storage storage;
  storage.open("written", WRITE);
  for (const BatchItem& item : items) enqueue(storage, item);
  return archiveOf(storage);
}

template <class Storage>
std::vector<BatchItem> unzipped(std::string_view archive) {
  Storage storage;
  openArchive(storage, archive);
  return readAll(storage);
}

/// Overwrites a four-byte field of the only entry, in its own header and in the directory.
std::string withField(std::string archive, std::size_t headerOffset, std::uint32_t value) {
  for (const std::size_t offset : {headerOffset, archive.rfind("PK\1\2") + headerOffset + 2}) {
    for (std::size_t byte = 0; byte < 4; ++byte) archive[offset + byte] = static_cast<char>(value >> 8 * byte);
  }
  return archive;
}

template <class Storage>
class ZipStorages : public testing::Test {};
using BothStorages = testing::Types<BatchZipArchiveStorage, BatchZipStorage>;
TYPED_TEST_SUITE(ZipStorages, BothStorages, );

TYPED_TEST(ZipStorages, ReadBackWhatTheyWrote) {
  const std::string noise = randomBytes(200000);
  TypeParam storage;
  openArchive(storage, zipped<TypeParam>({binaryItem("a\0b"s, "one"), binaryItem("", ""), binaryItem(noise, "one")}));

  const auto items = readAll(storage);
  EXPECT_THAT(each(items, &BatchItem::getEyecatcher), ElementsAre("one", "", "one"));
  EXPECT_THAT(each(items, &BatchItem::getSequence), ElementsAre(1, 2, 3));
  EXPECT_TRUE(each(items, &BatchItem::getPayload) == (std::vector{"a\0b"s, ""s, noise}));
  EXPECT_EQ(items[0].getPayloadType(), BatchItem::BIN);
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, HasSubstr("3]"));
}

TYPED_TEST(ZipStorages, WriteWhatUnzipReads) {
  const TemporaryFolder folder;
  const std::string text(5000, 'x');
  const std::string path =
      folder.write("ours.zip", zipped<TypeParam>({binaryItem(text, "plăți.txt"), binaryItem("2", "in/two")}));

  outputOf({.arguments = {"unzip", path}, .environment = {"LC_ALL=C.UTF-8"}, .folder = folder.path()});
  EXPECT_EQ(readFile(folder / "plăți.txt"), text);
  EXPECT_EQ(readFile(folder / "in/two"), "2");
}

TYPED_TEST(ZipStorages, WriteEveryItemWhateverItsBytes) {
  // An item that does not compress once found the deflated output short of room.
  const std::string found = Base64::decode("2qLaoNqSotOl2qLT2qKl");
  std::vector<BatchItem> items{binaryItem(found, found), binaryItem(randomBytes(1 << 20), "megabyte")};
  std::mt19937 random;
  for (std::size_t size = 0; size <= 64; ++size) {
    for (int draw = 0; draw < 20; ++draw) {
      std::string bytes(size, '\0');
      std::ranges::generate(bytes, [&random] { return static_cast<char>(random()); });
      items.push_back(binaryItem(bytes, std::to_string(size) + "-" + std::to_string(draw)));
    }
  }
  const TemporaryFolder folder;
  const std::string archive = zipped<TypeParam>(items);
  EXPECT_THAT(outputOf({.arguments = {"unzip", "-t", folder.write("all.zip", archive)}}),
              HasSubstr("No errors detected"));
  for (const auto& read : {unzipped<BatchZipArchiveStorage>(archive), unzipped<BatchZipStorage>(archive)}) {
    EXPECT_EQ(each(read, &BatchItem::getEyecatcher), each(items, &BatchItem::getEyecatcher));
    EXPECT_TRUE(each(read, &BatchItem::getPayload) == each(items, &BatchItem::getPayload));
  }
}

TYPED_TEST(ZipStorages, ReadWhatZipWrites) {
  const TemporaryFolder folder;
  const std::string text(5000, 'x');
  folder.write("first", text);
  folder.write("empty", "");
  for (const std::string option : {"-9", "-0", "-fz", "-fd"}) {
    SCOPED_TRACE(option);
    outputOf({.arguments = {"zip", option, "x" + option + ".zip", "first", "empty"}, .folder = folder.path()});
    const auto items = unzipped<TypeParam>(readFile(folder / ("x" + option + ".zip")));
    EXPECT_THAT(each(items, &BatchItem::getEyecatcher), ElementsAre("first", "empty"));
    EXPECT_THAT(each(items, &BatchItem::getPayload), ElementsAre(text, ""));
  }

  outputOf({.arguments = {"zip", "-P", "secret", "locked.zip", "first"}, .folder = folder.path()});
  EXPECT_THROW_TEXT(unzipped<TypeParam>(readFile(folder / "locked.zip")), std::runtime_error, HasSubstr("encrypted"));
}

TYPED_TEST(ZipStorages, RefuseADamagedArchive) {
  constexpr std::size_t CHECKSUM = 14;
  constexpr std::size_t SIZE = 22;
  const std::string archive = zipped<TypeParam>({binaryItem(std::string(100, 'x'), "entry")});
  for (std::size_t size = 0; size < archive.size(); ++size) {
    EXPECT_THROW_TEXT(unzipped<TypeParam>(archive.substr(0, size)), std::runtime_error,
                      "An error occured while reading zip entries [-103 : the archive is damaged or truncated]");
  }

  const struct {
    std::size_t field;
    std::uint32_t value;
    const char* reason;
  } cases[] = {{CHECKSUM, 1, "wrong checksum"},
               {SIZE, 99, "wrong checksum"},
               {SIZE, 101, "damaged"},
               {SIZE, 0, "wrong checksum"},
               {SIZE, 0xFFFFFFF0, "larger than 26214395 bytes"}};
  for (const auto& c : cases) {
    EXPECT_THROW_TEXT(unzipped<TypeParam>(withField(archive, c.field, c.value)), std::runtime_error,
                      AllOf(StartsWith("An error occured while reading"), HasSubstr(c.reason)));
  }
}

TYPED_TEST(ZipStorages, TakeAnArchiveWithoutEntriesButReadNothingFromIt) {
  TypeParam storage;
  openArchive(storage, zipped<TypeParam>({}));
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, HasSubstr("0]"));
}

TYPED_TEST(ZipStorages, StayWholeWhenAnItemIsRefused) {
  TypeParam storage;
  EXPECT_THROW_TEXT(enqueue(storage, binaryItem("early")), std::runtime_error,
                    StartsWith("An error occured while adding items to ZIP"));
  storage.open("batch", WRITE);
  EXPECT_THROW(enqueue(storage, binaryItem("", std::string(65536, 'n'))), std::runtime_error);
  EXPECT_THROW(enqueue(storage, binaryItem("", "cut\0here"s)), std::runtime_error);
  enqueue(storage, binaryItem("kept"));
  EXPECT_THAT(each(unzipped<TypeParam>(archiveOf(storage)), &BatchItem::getPayload), ElementsAre("kept"));
}

TEST(BatchZipArchiveStorage, InflatesAnEntryUpToTheLimitAndNoFurther) {
  BatchZipArchiveStorage storage;
  openArchive(storage, zipped<BatchZipArchiveStorage>(
                           {binaryItem(std::string(LIMIT, 'x')), binaryItem(std::string(LIMIT + 1, 'x'))}));
  EXPECT_EQ(storage.dequeue().getBinPayload()->size(), LIMIT);
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error,
                    "An error occured while reading zip entries [the entry is larger than 26214395 bytes]");
}

TEST(BatchZipArchiveStorage, CountsMoreThan65535Entries) {
  const TraceOff quiet;
  const std::string archive = zipped<BatchZipArchiveStorage>(std::vector(65537, textItem("x")));
  EXPECT_EQ(unzipped<BatchZipArchiveStorage>(archive).size(), 65537U);
  const TemporaryFolder folder;
  EXPECT_THAT(outputOf({.arguments = {"unzip", "-Zh", folder.write("many.zip", archive)}}),
              HasSubstr("entries: 65537"));
}

TEST(BatchZipArchiveStorage, LosesNoEntryToACountThatIsTooLow) {
  std::string archive = zipped<BatchZipArchiveStorage>({textItem("1"), textItem("2")});
  const std::size_t counts = archive.rfind("PK\5\6") + 8;
  archive[counts] = archive[counts + 2] = 1;
  EXPECT_EQ(unzipped<BatchZipArchiveStorage>(archive).size(), 2U);
  archive[counts] = archive[counts + 2] = 3;
  EXPECT_THROW_TEXT(unzipped<BatchZipArchiveStorage>(archive), std::runtime_error, HasSubstr("damaged"));
}

TEST(BatchZipArchiveStorage, ReadsTheChosenEntryFirstAndThenEachOtherOnce) {
  BatchZipArchiveStorage storage;
  openArchive(storage,
              zipped<BatchZipArchiveStorage>({textItem("A", "a.txt"), textItem("B", "b.xml"), textItem("C", "c.xml")}));
  const struct {
    const char* text;
    std::vector<std::string> names, payloads;
  } cases[] = {{".xml", {"b.xml", "a.txt", "c.xml"}, {"B", "A", "C"}},
               {"c.", {"c.xml", "a.txt", "b.xml"}, {"C", "A", "B"}},
               {"none", {"a.txt", "b.xml", "c.xml"}, {"A", "B", "C"}}};
  for (const auto& c : cases) {
    storage.setDequeFirst(c.text);
    storage.open("again", READ);
    EXPECT_EQ(storage.isDequeFirst(), c.text != "none"s);
    const auto items = readAll(storage);
    EXPECT_EQ(each(items, &BatchItem::getEyecatcher), c.names);
    EXPECT_EQ(each(items, &BatchItem::getPayload), c.payloads);
    EXPECT_THAT(each(items, &BatchItem::getSequence), ElementsAre(1, 2, 3));
  }
}

TEST(BatchZipArchiveStorage, IsCopiedWithTheArchiveBeingWritten) {
  BatchZipArchiveStorage storage;
  storage.open("batch", WRITE);
  enqueue(storage, textItem("both"));
  BatchZipArchiveStorage copy = storage;
  enqueue(copy, textItem("copy"));

  storage.open("batch", READ);
  copy.open("batch", READ);
  EXPECT_THAT(each(readAll(storage), &BatchItem::getPayload), ElementsAre("both"));
  storage.close("batch");
  EXPECT_THAT(each(readAll(copy), &BatchItem::getPayload), ElementsAre("both", "copy"));
  EXPECT_THROW_TEXT(storage.open("batch", READ), std::runtime_error, "An error occured while opening zip handle");
}

TEST(BatchZipStorage, KeepsItsFileInTheWorkingFolder) {
  std::filesystem::create_directory("tempBatch");
  const TemporaryFolder elsewhere;
  const std::string victim = elsewhere.write("victim", "untouched");
  const std::string name = "/../../../../../../../.." + victim;

  BatchZipStorage storage;
  storage.open(name, WRITE);
  EXPECT_THROW_TEXT(enqueue(storage, textItem("text")), std::runtime_error,
                    "Unable to return const BIN payload [TXT/XML payload]");
  enqueue(storage, binaryItem("item"));
  storage.close(name);
  openArchive(storage, archiveOf(storage));
  EXPECT_EQ(storage.dequeue().getBatchId(), "received");

  storage.open(name, READ);
  storage.removeTemp();
  EXPECT_EQ(readFile(victim), "untouched");
  EXPECT_THROW_TEXT(archiveOf(storage), std::runtime_error, HasSubstr("No such file"));
  storage.removeTemp();
  EXPECT_THAT(traceText(), HasSubstr("failed with code : 2 No such file or directory"));

  // A name that looks escaped already keeps a file of its own.
  BatchZipStorage slashed;
  BatchZipStorage escaped;
  slashed.open("a/b", WRITE);
  escaped.open("a%2Fb", WRITE);
  enqueue(slashed, binaryItem("slashed"));
  enqueue(escaped, binaryItem("escaped"));
  archiveOf(slashed);
  EXPECT_EQ(unzipped<BatchZipArchiveStorage>(archiveOf(escaped)).at(0).getPayload(), "escaped");
  EXPECT_EQ(unzipped<BatchZipArchiveStorage>(archiveOf(slashed)).at(0).getPayload(), "slashed");
}

TEST(BatchZipStorage, ReportsAFileThatItCannotCreateFinishOrHandOut) {
  BatchZipStorage storage;
  std::filesystem::create_directory("tempBatchfolder");
  EXPECT_THROW_TEXT(storage.open("folder", WRITE), std::runtime_error,
                    "An error occured while creating zip handle [tempBatchfolder : Is a directory]");

  std::filesystem::create_symlink("/dev/full", "tempBatchfull");
  storage.open("full", WRITE);
  enqueue(storage, binaryItem("item"));
  EXPECT_THROW_TEXT(storage.close("full"), std::runtime_error,
                    "An error occured while closing zip handle [tempBatchfull : No space left on device]");
  EXPECT_THROW(archiveOf(storage), std::runtime_error);

  storage.open("large", WRITE);
  storage.close("large");
  std::filesystem::resize_file("tempBatchlarge", LIMIT + 1);
  EXPECT_THROW_TEXT(archiveOf(storage), std::runtime_error,
                    "An error occured while reading zip  [the archive is larger than 26214395 bytes]");
}

TEST(BatchZipStorage, FinishesItsFileWhenTheLastCopyGoes) {
  {
    BatchZipStorage copy;
    {
      BatchZipStorage storage;
      storage.open("shared", WRITE);
      enqueue(storage, binaryItem("1"));
      copy = storage;
    }
    enqueue(copy, binaryItem("2"));
  }
  EXPECT_THAT(each(unzipped<BatchZipStorage>(readFile("tempBatchshared")), &BatchItem::getPayload),
              ElementsAre("1", "2"));
}

}  // namespace
}  // namespace Qirvo::Testing
