/*
 * Checks how an event is stamped, dumped as text, written as XML and read back. Most XML tests
 * start from sampleEvent or a deliberately awkward event, pass it through the writers in WRITERS,
 * and compare either the exact text or what read makes of it. The writers must agree on the wire
 * format, and differ in which names they refuse.
 */
#include <sstream>

#include "AbstractLogPublisher.h"
#include "Expectations.h"
#include "Platform.h"
#include "XmlUtil.h"

namespace Qirvo {
namespace {

using testing::HasSubstr;
using testing::MatchesRegex;

// The temporary DocumentPtr owns the parsed document until the full expression ends, so the raw
// pointer stays valid while the event is read.
AppException read(const std::string& xml) {
  return AbstractLogPublisher::DeserializeFromXml(DocumentPtr{XmlUtil::DeserializeFromString(xml)}.get());
}

std::string throughDocument(const AppException& event) {
  return XmlUtil::SerializeToString(DocumentPtr{AbstractLogPublisher::SerializeToXml(event)}.get());
}

constexpr std::string (*WRITERS[])(const AppException&) = {AbstractLogPublisher::FormatException,
                                                           AbstractLogPublisher::SerializeToXmlStr, throughDocument};

// Holds characters that need escaping, a space in a name and in a value, an empty value and an
// inner exception that looks like XML. Machine, time and pid are set by hand so that the expected
// texts can be exact.
AppException sampleEvent() {
  const NameValueCollection info{{"Service Name", "Events Watcher"}, {"Empty", ""}};
  AppException event{"a < b & \"é\"", EventType::Warning, &info};
  event.setMachineName("host");
  event.setCreatedDateTime("2026-01-02-10.05.33");
  event.setPid("session");
  event.setException("<Status/>");
  return event;
}

TEST(AppException, IsStampedWhereAndWhenItIsRaised) {
  const AppException event{"text", EventType::Info};
  EXPECT_EQ(event.getMachineName(), Platform::GetMachineName());
  // The pattern fits 2026-01-02-10.05.33: the year, three groups with a hyphen (-01, -02, -10) and
  // two with a dot (.05, .33).
  EXPECT_THAT(event.getCreatedDateTime(), MatchesRegex(R"([0-9]{4}(-[0-9]{2}){3}(\.[0-9]{2}){2})"));
  EXPECT_EQ(event.getSeverity().ToString(), "Info");
  EXPECT_EQ(AppException("text", EventType::Warning).getSeverity().ToString(), "Transient");
  EXPECT_EQ(AppException{}.getMachineName(), "");
}

// An AppException as cause is kept as XML that can be read back. A standard exception or the
// derived MqException becomes "type : message" text instead. An empty message takes over the text
// of the cause.
TEST(AppException, KeepsItsCauseAsXmlOnlyWhenThatIsAPlainEvent) {
  const AppException fromStandard{"", std::runtime_error{"cause"}};
  EXPECT_EQ(fromStandard.getMessage(), "cause");
  EXPECT_EQ(fromStandard.getException(), "std::runtime_error : cause");
  EXPECT_EQ(AppException("outer", MqException{"Put failed", 2009}).getException(),
            "Qirvo::MqException : Put failed - WMQ exception : Reason code : [2009].");
  EXPECT_EQ(read(AppException("outer", AppException{"inner"}).getException()).getMessage(), "inner");
}

TEST(AppException, DumpsEveryField) {
  const std::string dashes = std::string(44, '-') + "\n";
  std::ostringstream dump;
  dump << sampleEvent();
  EXPECT_EQ(dump.str(), "\nApplication exception\n" + dashes +
                            "\tMachineName [host]\n\tCorrelationId [00000000-00000000-00000000]\n"
                            "\tCreatedDateTime [2026-01-02-10.05.33]\n\tPid [session]\n\tEventType [Warning]\n"
                            "\tMessage [a < b & \"é\"]\n\tInnerException [<Status/>]\n" +
                            dashes + "Additional info [2]\n" + dashes +
                            "\t[Service Name] = [Events Watcher]\n\t[Empty] = []\n");
}

// Spaces in names and in values become underscores, quotes stay as they are, and the inner XML is
// escaped so that it remains text. An empty value gives a start and an end tag.
TEST(EventXml, EveryWriterGivesTheWireFormat) {
  for (const auto write : WRITERS) {
    EXPECT_EQ(write(sampleEvent()),
              R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?><Status><MachineName>host</MachineName>)"
              "<CorrelationId>00000000-00000000-00000000</CorrelationId>"
              "<CreatedDateTime>2026-01-02-10.05.33</CreatedDateTime><Pid>session</Pid><EventType>Warning</EventType>"
              "<Message>a &lt; b &amp; \"é\"</Message><InnerException>&lt;Status/&gt;</InnerException>"
              "<AdditionalInfo><Service_Name>Events_Watcher</Service_Name><Empty></Empty></AdditionalInfo></Status>");
  }
}

TEST(EventXml, ReadsBackWhatWasWritten) {
  AppException expected = sampleEvent();
  // An XML parser turns a literal "\r\n" into "\n", so this comes back unchanged just when the
  // writer escapes the carriage return.
  expected.setMessage("two\r\nlines");
  const AppException event = read(AbstractLogPublisher::FormatException(expected));

  // The round trip is not exact for additional info: underscores stay, and an empty value is read
  // as "NULL".
  const NameValueCollection info{{"Service_Name", "Events_Watcher"}, {"Empty", "NULL"}};
  expected.setAdditionalInfo(&info);
  EXPECT_EQ((std::ostringstream{} << event).str(), (std::ostringstream{} << expected).str());
}

TEST(EventXml, StaysReadableWhateverBytesTheEventHolds) {
  // The length is given because the string contains a zero byte, which would otherwise end it
  // after three characters. The control character, the lone \xE9 and the zero each come back as
  // U+FFFD, while "]]>" survives.
  const std::string hostile{"a\x01\xE9\0]]>", 7};
  AppException event{hostile};
  event.addAdditionalInfo("p:name", hostile);
  for (const auto write : WRITERS) {
    const AppException received = read(write(event));
    EXPECT_EQ(received.getMessage(), "a\uFFFD\uFFFD\uFFFD]]>");
    EXPECT_EQ(received.getAdditionalInfo("p_name"), received.getMessage());
  }
}

// An XML name may not start with a digit or contain "<". SerializeToXmlStr repairs "1st<" to
// "_1st_", where the other two writers throw.
TEST(EventXml, OnlyTheFallbackWriterAcceptsANameThatIsNoXmlName) {
  AppException event{"text"};
  event.addAdditionalInfo("1st<", "value");
  EXPECT_THROW(DocumentPtr{AbstractLogPublisher::SerializeToXml(event)}, xercesc::DOMException);
  EXPECT_THROW_TEXT(AbstractLogPublisher::FormatException(event), std::runtime_error, HasSubstr("character"));
  EXPECT_EQ(read(AbstractLogPublisher::SerializeToXmlStr(event)).getAdditionalInfo("_1st_"), "value");
}

// Severity in the document has no effect, so the event stays Transient, and an additional info
// entry with child elements is skipped. Event type names are case-sensitive: "Info" is read,
// "error" is refused.
TEST(EventXml, IgnoresWhatItDoesNotKnowButRefusesOtherDocuments) {
  const AppException event = read(
      "<Status><Severity>Fatal</Severity><EventType>Info</EventType><Message/>"
      "<AdditionalInfo><Nested><a/></Nested></AdditionalInfo></Status>");
  EXPECT_EQ(event.getEventType().getType(), EventType::Info);
  EXPECT_EQ(event.getSeverity().getSeverity(), EventSeverity::Transient);
  EXPECT_EQ(event.getAdditionalInfo()->getCount(), 0);

  EXPECT_THROW_TEXT(read("<Event/>"), std::runtime_error, HasSubstr("Expecting [Status]"));
  EXPECT_THROW_TEXT(read("<Status><EventType>error</EventType></Status>"), std::invalid_argument,
                    "Event type out of range");
  EXPECT_THROW_TEXT(AbstractLogPublisher::DeserializeFromXml(nullptr), std::runtime_error, HasSubstr("Empty document"));
}

}  // namespace
}  // namespace Qirvo
