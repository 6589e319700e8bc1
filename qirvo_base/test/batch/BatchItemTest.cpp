/*
 * Checks who owns the payload of a batch item and when it is converted between text, XML and
 * bytes. Text is parsed on demand and the result is kept until the payload changes; a document
 * that is handed in is only borrowed; bytes are copied.
 */
#include <utility>

#include "Batches.h"
#include "Expectations.h"
#include "XmlUtil.h"

namespace Qirvo::Testing {
namespace {

using testing::EndsWith;
using namespace std::string_literals;

std::string rootOf(BatchItem& item) { return Dom::name(*item.getXmlPayload()->getDocumentElement()); }

TEST(BatchItem, ParsesItsTextOnceForEachPayload) {
  BatchItem item = textItem("<a/>");
  xercesc::DOMDocument* parsed = item.getXmlPayload();
  EXPECT_EQ(item.getXmlPayload(), parsed);
  EXPECT_EQ(item.getPayloadType(), BatchItem::TXT);
  EXPECT_THROW_TEXT(std::as_const(item).getXmlPayload(), std::runtime_error,
                    "Unable to return const XML payload [TXT/BIN payload]");

  BatchItem copy = item;
  // The copy parses for itself, so neither item depends on the other's document.
  EXPECT_NE(copy.getXmlPayload(), parsed);
  item.setPayload("<b/>");
  EXPECT_EQ(rootOf(item), "b");
  copy = item;
  EXPECT_EQ(rootOf(copy), "b");

  // The item is handed the document it already holds, which must survive the replacement of the
  // old payload.
  item.setXmlPayload(item.getXmlPayload());
  EXPECT_THAT(item.getPayload(), EndsWith("<b/>"));
}

TEST(BatchItem, BorrowsADocumentUntilItGetsANewPayload) {
  // The pointer owns the document and is declared before the items, so it outlives them.
  const DocumentPtr document{XmlUtil::DeserializeFromString("<borrowed/>")};
  BatchItem item;
  item.setXmlPayload(document.get());
  BatchItem copy = item;
  EXPECT_EQ(copy.getXmlPayload(), document.get());

  item.setPayload("<text/>");
  EXPECT_EQ(rootOf(item), "text");
  copy.setBinPayload(binaryItem("<bytes/>").getBinPayload());
  EXPECT_EQ(rootOf(copy), "bytes");
  EXPECT_EQ(Dom::name(*document->getDocumentElement()), "borrowed");
}

TEST(BatchItem, HoldsItsOwnCopyOfBinaryBytes) {
  BatchItem item = binaryItem("a\0\xFF"s);
  const BatchItem copy = item;
  item.getBinPayload()->buffer()[0] = 'b';
  // Setting the item's own buffer again must not free the bytes before they are copied.
  item.setBinPayload(item.getBinPayload());
  EXPECT_EQ(copy.getPayload(), "a\0\xFF"s);

  item.setPayload(item.getBinPayload());
  EXPECT_EQ(item.getPayload(), "b\0\xFF"s);
  EXPECT_THROW_TEXT(item.getBinPayload(), std::runtime_error, "Unable to return const BIN payload [TXT/XML payload]");
  // The cast selects the buffer overload, since a bare nullptr could also convert to a string.
  EXPECT_THROW(item.setPayload(static_cast<const ManagedBuffer*>(nullptr)), std::invalid_argument);
}

}  // namespace
}  // namespace Qirvo::Testing
