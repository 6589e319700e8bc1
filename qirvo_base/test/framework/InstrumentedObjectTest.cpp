/*
 * Registers objects with the one shared InstrumentedObject::Instance and matches the XML that
 * Collect and Report return. Registrations and collected snapshots outlast a test, so the tests
 * have to clear what they or earlier ones left behind.
 */
#include "InstrumentedObject.h"

#include <gmock/gmock.h>

#include "VersionInfo.h"

namespace Qirvo {

// Opens the counters to the tests. It stands outside the unnamed namespace so that its type name
// is plainly Qirvo::Teller, as the snapshot shows it.
struct Teller : InstrumentedObject {
  using InstrumentedObject::m_Counters;
};

namespace {

using testing::MatchesRegex;

TEST(InstrumentedObject, WritesTheRegisteredObjectsInKeyOrder) {
  Teller teller;
  teller.m_Counters["TOTAL"] = 41;
  teller.m_Counters["ABORTED"] = 0;
  InstrumentedObject::Instance.registerCounter("Teller", "_&this", &teller);
  InstrumentedObject::Instance.registerCounter("Absent", "", nullptr);
  // Raised from 41 after the registration: the snapshot has to show 42, read from the object when
  // collecting.
  ++teller.m_Counters["TOTAL"];

  EXPECT_THAT(
      InstrumentedObject::Collect(),
      MatchesRegex(R"(<Snapshot time="../../....-..:..:.."><Type name="bad_type"/>)"
                   R"(<Type type="Qirvo::Teller" name="Teller_&amp;this0">)"
                   R"(<Counter name="ABORTED">0</Counter><Counter name="TOTAL">42</Counter></Type></Snapshot>)"));
  InstrumentedObject::RemoveAllCounters();
}

TEST(InstrumentedObject, NumbersEveryRegistrationAndStartsAgainWhenCleared) {
  const Teller teller;
  for (int i = 0; i < 101; ++i) InstrumentedObject::Instance.registerCounter("T", "", &teller);
  EXPECT_EQ(InstrumentedObject::GetIntrumentedInstanceNo(), 101U);

  InstrumentedObject::RemoveAllCounters();
  InstrumentedObject::Instance.registerCounter("T", "", &teller);
  EXPECT_THAT(InstrumentedObject::Collect(), MatchesRegex(R"(<[^>]*><Type [^>]* name="T0"></Type></Snapshot>)"));
  InstrumentedObject::RemoveAllCounters();
}

TEST(InstrumentedObject, ReportsEachSnapshotOnce) {
  // Takes away the snapshots that earlier tests collected, which would otherwise come first in the
  // report below.
  InstrumentedObject::Report();
  const std::string first = InstrumentedObject::Collect();
  const std::string second = InstrumentedObject::Collect();
  EXPECT_EQ(InstrumentedObject::Report(), "<Report>" + first + second + "</Report>");
  EXPECT_EQ(InstrumentedObject::Report(), "<Report></Report>");
}

TEST(VersionInfo, NamesTheBaseLibrary) {
  EXPECT_EQ(VersionInfo::Name(), "Qirvo Base Library");
  EXPECT_THAT(VersionInfo::BuildDate(), MatchesRegex("[0-9]{2}:[0-9]{2}:[0-9]{2}"));
}

}  // namespace
}  // namespace Qirvo
