/*
 * Checks how a flat file is cut into batch items by a template's regular expression, or into
 * Base64 chunks when there is no template, and how items are written back. The fixture writes the
 * input into a temporary folder, opens it and reads until the last item. Reading looks one record
 * ahead, because the last item carries a special sequence; a fault behind a record therefore
 * surfaces when that record is read. The storage keeps its position by file name until the file is
 * closed.
 */
#include <algorithm>

#include "Base64.h"
#include "BatchManager/Storages/BatchFlatfileStorage.h"
#include "Batches.h"
#include "Expectations.h"
#include "Files.h"
#include "TemporaryFolder.h"

namespace Qirvo::Testing {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

constexpr int LAST = BatchItem::LAST_IN_SEQUENCE;

class FlatfileStorageTest : public testing::Test {
 protected:
  void useTemplate(const std::string& name) {
    storage.setTemplate(sourcePath("qirvo_base/test/batch/data/" + name + ".template.xml"));
  }

  /// Records of one expression, whose element has that name.
  void useExpression(const std::string& expression, const std::string& element = "Record") {
    // Each call writes a new file, 1.xml, 2.xml and so on. The expression lands inside a
    // single-quoted attribute, so callers write its angle brackets as entities and cannot use a
    // single quote.
    storage.setTemplate(
        folder.write(std::to_string(++templates) + ".xml",
                     "<T><InnerTemplate><D key='Regex' minOccurs='1' maxOccurs='1' succ='true' value='" + expression +
                         "' friendlyName='" + element + "'/></InnerTemplate></T>"));
  }

  void openWith(const std::string& content) {
    // Without this close, opening the same path again would carry on at the old position instead
    // of reading the new content.
    storage.close(path);
    storage.open(folder.write("batch", content), READ);
  }

  std::vector<std::string> payloadsOf(const std::string& content) {
    openWith(content);
    return each(readAll(storage), &BatchItem::getPayload);
  }

  // Declared before the storage, so the folder is removed only after the storage has been
  // destroyed.
  const TemporaryFolder folder;
  const std::string path = folder / "batch";
  const std::string noUsableData = "Batch file [" + path + "] contains no usable data";
  BatchFlatfileStorage storage;
  int templates = 0;
};

TEST_F(FlatfileStorageTest, ReadsBackWhatItWrote) {
  useTemplate("lines");
  folder.write("batch", "old content that must go");
  storage.open(path, WRITE);
  enqueue(storage, textItem("one\n"));
  enqueue(storage, binaryItem("two\n"));
  // Read before close, so each item must have reached the file by the time enqueue returns.
  EXPECT_EQ(readFile(path), "one\ntwo\n");
  storage.close(path);
  storage.open(path, WRITE | BatchStorageBase::MODE_APPEND);
  enqueue(storage, textItem("three\n"));
  storage.close(path);

  storage.open(path, READ | BatchStorageBase::MODE_BINARY);
  const auto items = readAll(storage);
  EXPECT_THAT(each(items, &BatchItem::getPayload), ElementsAre("one", "two", "three"));
  // The third item has LAST in place of its index 2. The line ends belong to the records but not
  // to the payloads.
  EXPECT_THAT(each(items, &BatchItem::getSequence), ElementsAre(0, 1, LAST));
  EXPECT_THAT(each(items, &BatchItem::getBatchId), testing::Each(path));
  EXPECT_NE(items[0].getMessageId(), items[1].getMessageId());
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, "Attempt to read past the end of the batch file");
}

TEST_F(FlatfileStorageTest, GivesTheSameRecordsWithEveryBufferSizeThatHoldsOne) {
  const TraceOff quiet;
  std::string lines;
  std::string statementText;
  std::vector<std::string> texts;
  std::vector<std::string> statements;
  for (std::size_t number = 0; number < 700; ++number) {
    // The two-byte letter, the varying length and the mixed line ends make buffer limits fall
    // inside a character or between "\r" and "\n".
    texts.push_back(std::to_string(number) + "ă" + std::string(number * 37 % 400, 'x'));
    lines += texts.back() + (number % 3 ? "\r\n" : "\n");
    statements.push_back(":20:" + texts.back() + "\n:62F:C\n");
    statementText += statements.back();
  }

  // The longest text has 3 digits, 2 bytes for the letter and 399 x, as for 227, where 227 * 37 %
  // 400 is 399. With 12 more bytes its statement has 416, which also covers the longest line of
  // 406.
  const std::size_t longest = std::ranges::max(statements, {}, &std::string::size).size();
  // The sizes lie just at the longest record, around 65536, at the length of the whole input, and
  // beyond the range of a signed 32-bit integer.
  for (const std::size_t size : {longest, longest + 1, 512UL, 999UL, 4096UL, 65535UL, 65536UL, 100000UL, lines.size(),
                                 statementText.size(), 4000000000UL}) {
    SCOPED_TRACE(size);
    storage.setBufferSize(size);
    useTemplate("lines");
    // Compared inside EXPECT_TRUE so that a failure does not print 700 long texts.
    EXPECT_TRUE(payloadsOf(lines) == texts);
    useTemplate("statements");
    EXPECT_TRUE(payloadsOf(statementText) == statements);
  }
}

TEST_F(FlatfileStorageTest, RefusesARecordLongerThanTheBufferInsteadOfCuttingIt) {
  useTemplate("lines");
  storage.setBufferSize(4);
  // The line end counts towards the limit: "123\n" and "12\r\n" fill the 4 bytes exactly, and
  // "1234" fits only because nothing follows it. With a line end it needs 5.
  EXPECT_THAT(payloadsOf("123\n12\r\n1234"), ElementsAre("123", "12", "1234"));
  EXPECT_THROW_TEXT(payloadsOf("123\n1234\n"), std::runtime_error, noUsableData);
  EXPECT_THROW_TEXT(payloadsOf(std::string(100000, 'x')), std::runtime_error, noUsableData);
}

TEST_F(FlatfileStorageTest, ReadsBase64ChunksWithoutATemplate) {
  const auto chunk = [](const char* bytes) {
    return EndsWith("<root><Message base64=\"" + Base64::encode(bytes) + "\"/></root>");
  };
  storage.setBufferSize(4);
  // Ten bytes give chunks of 4, 4 and 2; eight give two chunks and no empty third one.
  EXPECT_THAT(payloadsOf("aaaabbbbcc"), ElementsAre(chunk("aaaa"), chunk("bbbb"), chunk("cc")));
  EXPECT_THAT(payloadsOf("aaaabbbb"), ElementsAre(chunk("aaaa"), chunk("bbbb")));
  storage.setBufferSize(0);
  EXPECT_THROW_TEXT(openWith("data"), std::runtime_error, noUsableData);
}

TEST_F(FlatfileStorageTest, FailsTheReadOfTheLastRecordWhenAByteFollowsIt) {
  useExpression("(?&lt;text&gt;...)");
  openWith("onetwo!");
  EXPECT_EQ(storage.dequeue().getPayload(), "one");
  // "two" matches, but the "!" after it is neither a record nor the end of the file, so the read
  // fails, and it fails again when repeated.
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, noUsableData);
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, noUsableData);
}

TEST_F(FlatfileStorageTest, TakesTheAttributeWhoseNameComesLast) {
  useExpression("(?&lt;m&gt;.)(?&lt;z&gt;.)(?&lt;a&gt;.)");
  // The names sort as a, m, z, whatever their order in the expression, so z is taken: "2" from 123
  // and "5" from 456.
  EXPECT_THAT(payloadsOf("123456"), ElementsAre("2", "5"));
}

TEST_F(FlatfileStorageTest, RefusesAMatchThatGivesNoItem) {
  const struct {
    // After "aa" the expression matches nothing in front of "b". Accepting an empty match would
    // never advance, so it counts as unusable data.
    std::string expression, element, content, error;
  } cases[] = {{"(?&lt;text&gt;a*)", "Record", "aab", noUsableData},
               {"(?&lt;text&gt;a*)", "Record", "", noUsableData},
               {"(a)", "Record", "a", "Template element [Record] has no attribute to select"},
               {"(?&lt;text&gt;a)", "", "a", "Template child2 empty"}};
  for (const auto& c : cases) {
    useExpression(c.expression, c.element);
    EXPECT_THROW_TEXT(payloadsOf(c.content), std::runtime_error, c.error);
  }
  // The failed open left nothing open, so the same path without a close is tried afresh and fails
  // in the same way.
  EXPECT_THROW_TEXT(storage.open(path, READ), std::runtime_error, "Template child2 empty");
}

TEST_F(FlatfileStorageTest, KeepsItsPlaceInTheOpenFileAndStartsAfreshInAnother) {
  useTemplate("lines");
  openWith("1\n2\n");
  storage.dequeue();
  storage.open(path, READ);
  EXPECT_EQ(storage.dequeue().getPayload(), "2");

  const std::string other = folder.write("other", "3\n4\n");
  storage.open(other, READ);
  EXPECT_THAT(each(readAll(storage), &BatchItem::getSequence), ElementsAre(0, LAST));
  storage.close(other);
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, "Batch file [" + other + "] was not opened");
}

TEST_F(FlatfileStorageTest, NeverWritesOverAFileThatItAlsoReads) {
  useTemplate("lines");
  const std::string line = std::string(60000, 'x') + "\n";
  // Seven lines of 60001 bytes make 420007 bytes, of which one line is read before the write.
  const std::string content = line + line + line + line + line + line + line;
  storage.open(folder.write("batch", content), READ | WRITE);
  storage.dequeue();
  enqueue(storage, textItem("added\n"));

  // Six old lines remain and the added one follows them, so the write went to the end of the file
  // and not to the read position.
  EXPECT_EQ(readAll(storage).size(), 7U);
  EXPECT_TRUE(readFile(path) == content + "added\n");
}

TEST_F(FlatfileStorageTest, ReportsWhatTheSystemRefuses) {
  EXPECT_THROW_TEXT(storage.open(path, READ), std::runtime_error,
                    "Can't open source file [" + path + "]. Error code : 2 [No such file or directory]");
  EXPECT_THROW_TEXT(enqueue(storage, textItem("item")), std::runtime_error, HasSubstr("was not opened"));
  EXPECT_THROW_TEXT(storage.open(folder.path(), READ), std::runtime_error, HasSubstr("Is a directory"));

  // On Linux this device can be opened, but writing to it fails as if the disk were full.
  storage.open("/dev/full", WRITE);
  EXPECT_THROW_TEXT(enqueue(storage, textItem("item")), std::runtime_error,
                    "Can't write batch file [/dev/full]. Error code : 28 [No space left on device]");
  // The file is open for reading only, so the write is refused.
  openWith("content");
  EXPECT_THROW_TEXT(enqueue(storage, textItem("item")), std::runtime_error, HasSubstr("Can't write batch file"));
}

}  // namespace
}  // namespace Qirvo::Testing
