/*
 * Checks the responses from three sides: what they answer about items, the exact XML they write,
 * and what is read back from XML. The helpers written and read do the trip to text and back, and
 * twoRejectedItems supplies the fault that several tests share. Other tests cover refused parents
 * and nodes, and the build time.
 */
#include <memory>

#include "Expectations.h"
#include "WSVersionInfo.h"
#include "XmlUtil.h"
#include "wsrm/SequenceAcknowledgement.h"
#include "wsrm/SequenceFault.h"

namespace wsrm {
namespace {

using namespace Qirvo;
using testing::ElementsAre;

const std::string RM = R"(xmlns:wsrm="http://schemas.xmlsoap.org/ws/2005/02/rm")";
const std::string UTILITY = R"(xmlns:wsu="http://schemas.xmlsoap.org/ws/2002/07/utility")";

// Appends the value to a fresh document and returns the XML of the new element alone, without the
// Reply root.
std::string written(const WSSerializable& value) {
  const DocumentPtr document = Dom::createDocument("Reply");
  return XmlUtil::SerializeNodeToString(value.Serialize(document->getDocumentElement()));
}

// The document is gone when this returns, so the tests also rely on the response keeping copies of
// the text and no nodes. DEFAULT shows up wherever no identifier was found.
std::unique_ptr<SequenceResponse> read(const std::string& xml) {
  const DocumentPtr document{XmlUtil::DeserializeFromString(xml)};
  return std::unique_ptr<SequenceResponse>{SequenceResponse::Deserialize(document->getDocumentElement(), "DEFAULT")};
}

// Probes the numbers 0 to 9 and returns those that the ranges cover.
std::vector<unsigned long> acknowledged(std::initializer_list<AcknowledgementRange> ranges) {
  SequenceAcknowledgement response;
  for (const auto& range : ranges) response.AddChild(range);
  std::vector<unsigned long> numbers;
  for (unsigned long number = 0; number < 10; ++number) {
    if (response.IsAck(number)) numbers.push_back(number);
  }
  return numbers;
}

SequenceFault twoRejectedItems() {
  SequenceFault fault{"BATCH-1"};
  fault.setErrorReason("Konto gelöscht & gesperrt");
  // Added out of order on purpose of the sorted map: TX-1 is written before TX-é, since its byte
  // after the dash is smaller.
  fault.AddChild("TX-é", Nack{"AM04"});
  fault.AddChild("TX-1", Nack{"AC01"});
  return fault;
}

TEST(SequenceAcknowledgement, AcknowledgesTheNumbersOfAscendingRanges) {
  EXPECT_THAT(acknowledged({{1, 0}, {7, 5}}), ElementsAre(0, 1, 5, 6, 7));
  // In descending order 0 and 1 are lost: both lie below 5, so the search stops at the first
  // range.
  EXPECT_THAT(acknowledged({{7, 5}, {1, 0}}), ElementsAre(5, 6, 7));
  // Upper 0 and lower 1 cover nothing: 0 is below the lower bound and 1 is above the upper.
  EXPECT_THAT(acknowledged({{0, 1}}), ElementsAre());
  // The default range runs from 0 to 0 and so covers the number 0.
  EXPECT_THAT(acknowledged({AcknowledgementRange{}}), ElementsAre(0));
}

TEST(SequenceFault, RejectsItsNacksOrEverything) {
  SequenceFault fault = twoRejectedItems();
  // The item already has a nack, so this one is dropped and AC01 stays.
  fault.AddChild("TX-1", Nack{"LATER"});
  fault.AddChild(AcknowledgementRange{9, 0});
  fault.AddChild("TX-2", Ack{});
  EXPECT_EQ(fault.getNack("TX-1").getErrorCode(), "AC01");
  // Two nacks and one ack; neither the range nor the repeated nack counts.
  EXPECT_EQ(fault.seqSize(), 3U);
  EXPECT_TRUE(fault.IsNack("TX-1"));
  EXPECT_FALSE(fault.IsNack("TX-2"));
  // A fault denies acceptance even for an item or number that was added as accepted.
  EXPECT_FALSE(fault.IsAck("TX-2"));
  EXPECT_FALSE(fault.IsAck(1));

  // With a code other than NOSEQFAULT the item TX-2 is rejected too, although it has an ack and no
  // nack.
  fault.setErrorCode("FF01");
  EXPECT_TRUE(fault.IsNack("TX-2"));
}

TEST(SequenceResponse, AskingForAnUnknownItemDoesNotAnswerIt) {
  SequenceAcknowledgement acknowledgement;
  // The lookup must not create an entry, or the next two checks would see an ack.
  acknowledgement.getAck("TX-1");
  EXPECT_FALSE(acknowledgement.IsAck("TX-1"));
  EXPECT_FALSE(acknowledgement.HasAcks());

  SequenceFault fault;
  EXPECT_EQ(fault.getNack("TX-1").getErrorCode(), "");
  EXPECT_FALSE(fault.IsNack("TX-1"));
  EXPECT_EQ(fault.seqSize(), 0U);
}

TEST(WSSerializable, WritesEachKindOfElement) {
  SequenceAcknowledgement acknowledgement{"BATCH-1"};
  // This ack is absent from the expected XML, because an acknowledgement writes only its
  // identifier.
  acknowledgement.AddChild("TX-1", Ack{});
  const std::string identifier = "<wsu:Identifier " + UTILITY + ">BATCH-1</wsu:Identifier>";

  EXPECT_EQ(written(wsu::Identifier{}), "<wsu:Identifier " + UTILITY + "/>");
  EXPECT_EQ(written(Ack{}), R"(<nvlack:Ack xmlns:nvlack="uri"/>)");
  EXPECT_EQ(written(AcknowledgementRange{7, 5}), "<wsrm:AcknowledgementRange " + RM + "/>");
  EXPECT_EQ(written(acknowledgement),
            "<wsrm:SequenceAcknowledgement " + RM + ">" + identifier + "</wsrm:SequenceAcknowledgement>");
  EXPECT_EQ(written(twoRejectedItems()), "<wsrm:SequenceFault " + RM + ">" + identifier +
                                             "<wsrm:FaultCode>__NOSEQFAULT</wsrm:FaultCode>"
                                             "<wsrm:FaultReason>Konto gelöscht &amp; gesperrt</wsrm:FaultReason>"
                                             R"(<wsrm:Nack id="TX-1">AC01</wsrm:Nack>)"
                                             R"(<wsrm:Nack id="TX-é">AM04</wsrm:Nack></wsrm:SequenceFault>)");
}

TEST(WSSerializable, LeavesTheParentAloneWhenItCannotWrite) {
  const DocumentPtr document = Dom::createDocument("Reply");
  EXPECT_THROW_TEXT(Ack{}.Serialize(nullptr), std::invalid_argument, "Root node is NULL");
  // The document node is its own root and has no owner document, which is the second reason for
  // refusal.
  EXPECT_THROW_TEXT(Ack{}.Serialize(document.get()), std::invalid_argument,
                    "Root node does not belong to a DOMDocument");

  // The byte FF cannot occur in UTF-8, so converting the code throws after the identifier was
  // already added to the new element. That element was not yet attached, so the root stays without
  // children.
  EXPECT_ANY_THROW((SequenceFault{"BATCH-1", "not UTF-8 \xFF\xFF"}.Serialize(document->getDocumentElement())));
  EXPECT_FALSE(document->getDocumentElement()->hasChildNodes());
}

TEST(SequenceResponse, ReadsAFaultFromItsOwnElementOrFromAnEnvelope) {
  const std::string xml = written(twoRejectedItems());
  // The first text has the fault as its root, the second has it two levels down; both must read
  // the same.
  for (const std::string& text : {xml, "<Reply><Body>" + xml + "</Body></Reply>"}) {
    SCOPED_TRACE(text);
    const auto response = read(text);
    ASSERT_EQ(response->getType(), SequenceType::FAULT);
    const auto& fault = dynamic_cast<const SequenceFault&>(*response);
    EXPECT_EQ(fault.getIdentifier(), "BATCH-1");
    EXPECT_EQ(fault.getErrorCode(), SequenceFault::NOSEQFAULT);
    // The reason was written but is not read back.
    EXPECT_EQ(fault.getErrorReason(), "");
    EXPECT_EQ(fault.seqSize(), 2U);
    EXPECT_EQ(fault.getNack("TX-é").getErrorCode(), "AM04");
  }
}

TEST(SequenceResponse, MergesFaultsAndLetsOneWithoutNacksSpeakForTheSequence) {
  // The second fault uses the prefix declared on Reply. It has a code but neither identifier nor
  // nacks.
  const auto response = read("<Reply " + RM + ">" + written(twoRejectedItems()) +
                             "<wsrm:SequenceFault><wsrm:FaultCode>FF01</wsrm:FaultCode></wsrm:SequenceFault></Reply>");
  // BATCH-1, read from the first fault, gives way to the default because the second has no
  // identifier of its own.
  EXPECT_EQ(response->getIdentifier(), "DEFAULT");
  EXPECT_EQ(dynamic_cast<const SequenceFault&>(*response).getErrorCode(), "FF01");
  // The nacks of the first fault survive the merge.
  EXPECT_EQ(response->seqSize(), 2U);
}

TEST(SequenceResponse, ReadsAnyOtherElementAsAnEmptyAcknowledgement) {
  // The second text has the right local name but no namespace, so it does not count as a fault.
  for (const std::string& text : {written(SequenceAcknowledgement{"BATCH-1"}), std::string{"<SequenceFault/>"}}) {
    const auto response = read(text);
    EXPECT_EQ(response->getType(), SequenceType::ACKNOWLEDGEMENT);
    // Neither the written BATCH-1 nor the default reaches the acknowledgement.
    EXPECT_EQ(response->getIdentifier(), "");
  }

  const DocumentPtr document{XmlUtil::DeserializeFromString(written(twoRejectedItems()))};
  EXPECT_THROW_TEXT(SequenceResponse::Deserialize(document.get(), ""), std::logic_error,
                    "Root node is not an element.");
  // For the same document node the fault reader gives null where the general reader throws.
  EXPECT_EQ(SequenceFault::Deserialize(document.get(), ""), nullptr);
}

TEST(WSVersionInfo, GivesTheTimeOfTheBuild) {
  EXPECT_THAT(QirvoWS::VersionInfo::BuildDate(), testing::MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2}"));
}

}  // namespace
}  // namespace wsrm
