/*
 * Checks batches that are kept as one XML document in memory. With a stylesheet, the stylesheet
 * builds the document and picks the items out of it; without one, the first item becomes the
 * document and later items are appended, optionally at a path. For reading, the text must be set
 * before the batch is opened, and closing discards the document. A failure in the stylesheet loses
 * the batch, while a failed append by path leaves it intact.
 */
#include "BatchManager/Storages/BatchXMLfileStorage.h"
#include "Batches.h"
#include "Expectations.h"
#include "Files.h"

namespace Qirvo::Testing {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

constexpr char NO_DOCUMENT[] = "Storage not created";

class XMLfileStorageTest : public testing::Test {
 protected:
  void useStylesheet() { storage.setXslt(sourcePath("qirvo_base/test/batch/data/payments.xslt")); }

  std::string written(const std::vector<std::string>& items) {
    storage.open("batch", WRITE);
    for (const std::string& item : items) enqueue(storage, textItem(item));
    // The batch stays open, so a test can go on adding items or read the result again.
    return storage.getSerializedXml();
  }

  void openWith(const std::string& xml) {
    storage.setSerializedXml(xml);
    storage.open("batch", READ);
  }

  BatchXMLfileStorage storage;
};

TEST_F(XMLfileStorageTest, WritesAndReadsBackThroughAStylesheet) {
  useStylesheet();
  const std::vector<std::string> payments{"<Payment>1</Payment>", "<Payment>2</Payment>", "<Payment>3</Payment>"};
  const std::string xml = written(payments);
  // The payments stand in front of the trailer, so later items are inserted into the document and
  // not just added at its end.
  EXPECT_THAT(xml, EndsWith(R"(<File Id="F1"><Payments>)" + payments[0] + payments[1] + payments[2] +
                            "</Payments><Trailer/></File>"));
  storage.close("batch");
  EXPECT_THROW_TEXT(storage.getSerializedXml(), std::logic_error, "Current storage empty.");

  openWith(xml);
  const auto items = readAll(storage);
  EXPECT_EQ(each(items, &BatchItem::getPayload), payments);
  EXPECT_THAT(each(items, &BatchItem::getSequence), ElementsAre(1, 2, 3));
  EXPECT_THAT(each(items, &BatchItem::getBatchId), testing::Each("F1"));
}

TEST_F(XMLfileStorageTest, LosesTheBatchWhenTheStylesheetGivesNoItem) {
  useStylesheet();
  const struct {
    const char *item, *error;
  } cases[] = {{"<Unknown/>", "Payload not supported"},
               {"<Hollow/>", "Payload not supported"},
               {"<Stray/>", "Storage root not created"},
               {"<Payment>", "File/buffer"}};
  // Each case opens a new batch and adds a good payment first. The second enqueue shows that this
  // payment is gone too, since no document is left.
  for (const auto& c : cases) {
    EXPECT_THROW_TEXT(written({"<Payment/>", c.item}), std::runtime_error, HasSubstr(c.error));
    EXPECT_THROW_TEXT(enqueue(storage, textItem("<Payment/>")), std::runtime_error, NO_DOCUMENT);
  }
}

TEST_F(XMLfileStorageTest, ForgetsTheHeaderOfThePreviousBatch) {
  useStylesheet();
  openWith("<File Id='old'><Payments><Payment/><Payment/></Payments></File>");
  EXPECT_EQ(storage.getInternalBatchID(), "old");
  // This document has no id and no payments, so an id of "old" or a further item could only come
  // from the batch before.
  openWith("<File/>");
  const BatchItem item = storage.dequeue();
  EXPECT_EQ(item.getBatchId(), "");
  EXPECT_TRUE(item.isLast());

  EXPECT_THROW_TEXT(openWith("<File><Payments/></File>"), std::runtime_error,
                    "Attribute [Id] was expected as child of element [Batch]");
  // The open that failed on the missing id has also dropped the document.
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, NO_DOCUMENT);
}

TEST_F(XMLfileStorageTest, ReadsNothingFromADocumentThatIsGone) {
  useStylesheet();
  const std::string xml = "<File Id='F'><Payments><Payment>1</Payment></Payments></File>";
  EXPECT_THROW_TEXT(storage.open("batch", READ), std::runtime_error, NO_DOCUMENT);

  openWith(xml);
  // The copy has a document of its own, so closing the original does not affect it.
  BatchXMLfileStorage copy = storage;
  storage.close("batch");
  EXPECT_THROW_TEXT(storage.dequeue(), std::runtime_error, NO_DOCUMENT);
  EXPECT_EQ(copy.dequeue().getPayload(), "<Payment>1</Payment>");

  // New text replaces the open document but is not readable until open is called.
  copy.setSerializedXml(xml);
  EXPECT_THROW_TEXT(copy.dequeue(), std::runtime_error, NO_DOCUMENT);
}

TEST_F(XMLfileStorageTest, AppendsItemsWhereThePathLeads) {
  // Without a path, each later item goes whole under the root of the first, including its own B
  // element.
  EXPECT_THAT(written({"<B><I/></B>", "<B><J/></B>", "<K/>"}), EndsWith("<B><I/><B><J/></B><K/></B>"));

  storage = {};
  storage.setXPath("Items/Item");
  const std::string first = "<Batch><Items><Item>1</Item></Items><End/></Batch>";
  for (int batch = 0; batch < 2; ++batch) {
    // The path starts below the root. Of the second item only its Item element is taken, while the
    // third is itself an Item. Both follow the last Item, so End stays behind Items. The second
    // round shows that a new batch starts empty but keeps the path.
    EXPECT_THAT(written({first, "<Other><Items><Item>2</Item></Items></Other>", "<Item>3</Item>"}),
                EndsWith("<Batch><Items><Item>1</Item><Item>2</Item><Item>3</Item></Items><End/></Batch>"));
  }
}

TEST_F(XMLfileStorageTest, AsksOnceForThePathOfEachNamespace) {
  std::vector<std::string> asked;
  storage.setXPath("I");
  // An empty answer means that the path from setXPath applies. The list is captured by reference,
  // so the callback must not run after this test body ends.
  storage.setXPathCallback([&asked](const std::string& uri) {
    asked.push_back(uri);
    return uri == "urn:deep" ? "Deep/I" : "";
  });
  const std::string content = "><I/><Deep><I/></Deep></B>";
  EXPECT_THAT(written({"<B xmlns='urn:deep'" + content, "<N xmlns='urn:deep'/>"}),
              EndsWith("<N xmlns=\"urn:deep\"/></Deep></B>"));
  EXPECT_THAT(written({"<B" + content, "<N/>"}), EndsWith("</Deep><N/></B>"));
  // Has no effect on items without a namespace: their path was settled as "I" by the earlier
  // batch, so N still lands after Deep and the callback is not asked a third time.
  storage.setXPath("Deep/I");
  EXPECT_THAT(written({"<B" + content, "<N/>"}), EndsWith("</Deep><N/></B>"));
  EXPECT_THAT(asked, ElementsAre("urn:deep", "_DEFAULT_NAMESPACE_"));
}

TEST_F(XMLfileStorageTest, KeepsTheBatchWhenAnItemCannotBeAppendedByPath) {
  // The path is sought below the root, so Batch/Item looks for a second Batch inside the first and
  // finds none.
  storage.setXPath("Batch/Item");
  EXPECT_THROW_TEXT(written({"<Batch><Item/></Batch>", "<Item/>"}), std::runtime_error,
                    "std::runtime_error exception [Missing required [Batch] element in [Batch] node]");
  EXPECT_THROW(enqueue(storage, textItem("not XML")), std::runtime_error);
  EXPECT_THAT(storage.getSerializedXml(), EndsWith("<Batch><Item/></Batch>"));

  storage.close("batch");
  // The message is only searched for this text, because errors on this route arrive wrapped in a
  // prefix with the exception type.
  EXPECT_THROW_TEXT(enqueue(storage, textItem("<Item/>")), std::runtime_error, HasSubstr(NO_DOCUMENT));
}

}  // namespace
}  // namespace Qirvo::Testing
