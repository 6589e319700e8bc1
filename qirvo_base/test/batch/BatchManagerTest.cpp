/*
 * Checks the batch manager apart from real storage: how it places items in a batch, what it passes
 * on and when it reports more messages. Payloads and metadata are streamed in, the manager
 * combines them into a resolution, and a recording storage keeps each one for inspection. Metadata
 * only sets the place for the payloads after it and stores nothing. The last tests cover the
 * factory, which does create the real storages, and the status names.
 */
#include "BatchManager/BatchManager.h"
#include "BatchManager/Evaluators/BatchItemACHEval.h"
#include "BatchManager/Storages/BatchFlatfileStorage.h"
#include "BatchManager/Storages/BatchMQStorage.h"
#include "BatchManager/Storages/BatchXMLfileStorage.h"
#include "BatchManager/Storages/BatchZipArchiveStorage.h"
#include "Batches.h"
#include "Expectations.h"
#include "ScopeExit.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {
namespace {

using BatchManip::BatchMetadata;

/// Gives back what it was given, and cannot open the batch "missing".
struct RecordingStorage : BatchStorageBase {
  void open(const std::string& name, int /*mode*/) override {
    if (name == "missing") throw std::runtime_error("no such batch");
  }
  void close(const std::string& /*name*/) override {}
  void enqueue(BatchResolution& resolution) override { stored.push_back(resolution); }
  // The cursor is not reset by open, so a second pass goes on after the last item read, and at()
  // throws std::out_of_range once the items run out.
  BatchItem dequeue() override { return stored.at(next++).getItem(); }

  std::vector<BatchResolution> stored;
  std::size_t next = 0;
};

// The root carries the message type both as its name and as an attribute, which an XPath can
// select. The tags may use the smt prefix because the root declares it.
DocumentPtr swiftMessage(const std::string& type, const std::string& tags) {
  return DocumentPtr{XmlUtil::DeserializeFromString("<smt:" + type + " xmlns:smt='urn:swift' type='" + type +
                                                    "'><smt:MessageText>" + tags + "</smt:MessageText></smt:" + type +
                                                    ">")};
}

class BatchManagerTest : public testing::Test {
 protected:
  BatchItem placeOf(const DocumentPtr& metadata, const std::string& messageType) {
    manager << BatchMetadata{metadata.get(), "", messageType};
    return manager.getResolution().getItem();
  }

  BatchManager<RecordingStorage> manager{BatchManagerBase::Flatfile};
  // Must stay below manager, because members are initialised in the order of their declaration.
  const std::vector<BatchResolution>& stored = manager.storage().stored;
};

TEST_F(BatchManagerTest, PlacesAnItemByItsMessageType) {
  const std::string none = Collaboration::EmptyGuid();
  // A type is accepted with or without "MT". The expression is searched for, not anchored: in
  // 123456/1 no five digits from the start are followed by the slash, so the match begins at 2 and
  // gives 23456. Tag 62F marks the last page and 62M does not. An MT950 number without a slash
  // counts as page 1 and last. The final row repeats an MT104 document with an empty type, and
  // gets the default place because the type, not the root, decides.
  const struct {
    std::string root, messageType, tags, batchId;
    int sequence;
    bool last;
  } cases[] = {{"MT940", "MT940", "<smt:tag28C tagValue='00012/00003'/><smt:tag62F tagValue='C'/>", "00012", 3, true},
               {"MT940", "940", "<smt:tag28 tagValue='123456/1'/><smt:tag62M tagValue='C'/>", "23456", 1, false},
               {"MT950", "MT950", "<smt:tag28C tagValue='7/02'/>", "7", 2, false},
               {"MT950", "950", "<smt:tag28C tagValue='7/3'/><smt:tag62F tagValue='C'/>", "7", 3, true},
               {"MT950", "950", "<smt:tag28C tagValue='00012'/>", "00012", 1, true},
               {"MT104", "104", "", none, 5, false},
               {"FI302", "FI302", "", "", 0, true},
               {"MT103", "MT103", "", none, 1, true},
               {"MT104", "", "", none, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.messageType + c.tags);
    const BatchItem item = placeOf(swiftMessage(c.root, c.tags), c.messageType);
    EXPECT_EQ(item.getBatchId(), c.batchId);
    EXPECT_EQ(item.getSequence(), c.sequence);
    EXPECT_EQ(item.isLast(), c.last);
  }

  EXPECT_TRUE(placeOf(nullptr, "MT104").isLast());
  // Unlike MT950, an MT940 number without a sequence is an error.
  EXPECT_THROW_TEXT(placeOf(swiftMessage("MT940", "<smt:tag28C tagValue='00012'/>"), "MT940"), std::runtime_error,
                    R"(Unable to evaluate MT940 statement no/sequence no using regex [(\d{1,5})/(\d{1,5})] : )"
                    "no match in [00012]");
}

TEST_F(BatchManagerTest, AsksAnInstalledEvaluatorWhateverTheMessageType) {
  BatchItemACHEval evaluator;
  BatchItemEval::setEvaluator(&evaluator);
  // The evaluator is shared by all managers, so it has to be removed even if the test fails early.
  // Being declared after the evaluator, this guard runs before that object is destroyed.
  const ScopeExit remove{[] { BatchItemEval::setEvaluator(nullptr); }};

  const BatchItem item = placeOf(swiftMessage("MT104", ""), "MT104");
  EXPECT_EQ(item.getSequence(), 0);
  EXPECT_EQ(item.getEyecatcher(), "MT104");
}

TEST_F(BatchManagerTest, StoresTextsAndDocumentsAtThePlaceThatTheMetadataGave) {
  const DocumentPtr page = swiftMessage("MT940", "<smt:tag28C tagValue='12/3'/>");
  manager.setXPath("/*/@type");
  // Four values are streamed but three are stored. The first text precedes the metadata and keeps
  // the default sequence 1. The metadata names no message type, so the MT940 found by the XPath
  // serves, and 12/3 gives sequence 3 to both payloads after it.
  manager << "undescribed" << BatchMetadata{page.get(), "out.xslt", "", "intended"} << page.get() << "text";

  ASSERT_EQ(stored.size(), 3U);
  EXPECT_EQ(stored[0].getItem().getSequence(), 1);
  // The same pointer is stored, not a copy of the document, so page must live as long as the
  // stored items are used.
  EXPECT_EQ(stored[1].getItem().getXmlPayload(), page.get());
  EXPECT_EQ(stored[2].getItem().getPayload(), "text");
  for (const BatchResolution& described : {stored[1], stored[2]}) {
    EXPECT_EQ(described.getItem().getSequence(), 3);
    EXPECT_EQ(described.getItem().getEyecatcher(), "MT940");
    EXPECT_EQ(described.getTransform(), "out.xslt");
    EXPECT_EQ(described.getIntendedBatchId(), "intended");
  }
}

TEST_F(BatchManagerTest, ReleasesAnItemThatIsStreamedInWhole) {
  manager.setResolution({BatchResolution::Hold, BatchItem{}});
  // The bare text takes on the Hold that was set before, whereas a complete item replaces the
  // resolution and is released.
  manager << "held" << BatchItem{7};
  EXPECT_EQ(BatchResolution::ToString(stored.at(0).getResolution()), "Hold");
  EXPECT_EQ(BatchResolution::ToString(stored.at(1).getResolution()), "Release");
  EXPECT_EQ(stored.at(1).getItem().getSequence(), 7);
}

TEST_F(BatchManagerTest, HasMoreMessagesUntilTheLastItemOrAFailure) {
  manager << BatchItem{1} << BatchItem{2, "batch", "message", true};
  BatchItem item;
  manager.open("batch", READ);
  manager >> item;
  EXPECT_TRUE(manager.moreMessages());
  manager >> item;
  EXPECT_FALSE(manager.moreMessages());

  // Opening sets the flag again although the recording storage has nothing left, so only the
  // failed read clears it.
  manager.open("batch", READ);
  EXPECT_TRUE(manager.moreMessages());
  EXPECT_THROW(manager >> item, std::out_of_range);
  EXPECT_FALSE(manager.moreMessages());

  manager.open("batch", READ);
  EXPECT_THROW_TEXT(manager.open("missing", READ), std::runtime_error, "no such batch");
  EXPECT_FALSE(manager.moreMessages());
}

template <class Storage>
bool createsManagerOver(BatchManagerBase::StorageCategory category) {
  const std::unique_ptr<BatchManagerBase> manager{BatchManagerBase::CreateBatchManager(category)};
  // The cast gives null for a manager over another storage, so the result is false rather than a
  // crash. The caller owns the manager that the factory returns.
  return dynamic_cast<BatchManager<Storage>*>(manager.get()) && manager->getStorageCategory() == category;
}

TEST(BatchManagerBase, CreatesAManagerThatAHostCanReachTheStorageOf) {
  EXPECT_TRUE(createsManagerOver<BatchFlatfileStorage>(BatchManagerBase::Flatfile));
  EXPECT_TRUE(createsManagerOver<BatchXMLfileStorage>(BatchManagerBase::XMLfile));
  EXPECT_TRUE(createsManagerOver<BatchMQStorage>(BatchManagerBase::MQ));
  EXPECT_TRUE(createsManagerOver<BatchZipArchiveStorage>(BatchManagerBase::ZipArchive));
  EXPECT_THROW_TEXT(BatchManagerBase::CreateBatchManager(static_cast<BatchManagerBase::StorageCategory>(4)),
                    std::runtime_error, "Invalid batch storage specified.");
}

TEST(BatchManagerBase, NamesAStatus) {
  EXPECT_EQ(BatchManagerBase::ToString(BatchManagerBase::BATCH_READY), "BATCH_READY");
  EXPECT_THROW_TEXT(BatchManagerBase::ToString(static_cast<BatchManagerBase::BATCH_STATUS>(5)), std::logic_error,
                    "Invalid value for batch status [5]");
}

}  // namespace
}  // namespace Qirvo::Testing
