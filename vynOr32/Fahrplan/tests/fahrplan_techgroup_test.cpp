// Equipment groups: the record at versions 6, 4 and 3, the day start of cycles across
// midnight, the time models and the schedules of the tree.
#include <gtest/gtest.h>

#include <memory>

#include "FahrplanTesting.h"
#include "vynor/Fahrplan/TechGroup.h"

using archive_bytes::Lay;
using fahrplan_test::BaseBytes;

namespace {

const GUID kGuid = {0xB1, 1, 1, {9, 9, 9, 9, 9, 9, 9, 9}};
const GUID kModelGuid = {0xB2, 2, 2, {8, 8, 8, 8, 8, 8, 8, 8}};
// A local midnight: the day calendar's keys are the low 32 bits of one.
const DWORD kDay = static_cast<DWORD>(CLTime(2024, 3, 15, 0, 0, 0).GetTime());

// Weekday names, holiday name, cycle 22:00 to 06:00 and the group value.
Lay Head(WORD wVersion) {
  return Lay().w(wVersion).bytes(BaseBytes(u"Line1", 4)).s(u"").s(u"Night").s(u"").s(u"").s(u"").s(u"").s(u"")
      .s(u"Night").dw(79200).dw(108000).w(12);
}
Lay Calendar() { return Lay().w(1).dw(1).dw(kDay).s(u"Night"); }
Lay SchedulesAndModels() {
  return Lay().w(0).w(0).w(1).s(u"Night").newClass("CTimeModel").w(3).bytes(BaseBytes(u"Night"))
      .w(0).s(u"Line1").raw(&kModelGuid, 16).w(0).w(0).w(1);
}

TEST(FpmTechGroup, CurrentRecordWritesAndReadsBack) {
  const Bytes bytes = Head(6).bytes(Calendar()).raw(&kGuid, 16).bytes(SchedulesAndModels());
  CTechGroup read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Line1"));
  EXPECT_EQ(read.GetWeekdayModel(2), CString(u"Night"));
  EXPECT_EQ(read.GetWeekdayModel(0), CString());
  EXPECT_EQ(read.GetWeekdayModel(8), CString());
  EXPECT_EQ(read.GetHolidayModel(), CString(u"Night"));
  EXPECT_EQ(read.GetCycleStartSeconds(), 79200u);
  EXPECT_EQ(read.GetCycleEndSeconds(), 108000u);
  EXPECT_EQ(read.GroupValue, 12);
  EXPECT_EQ(read.GetTimeModelCount(), 1);
  EXPECT_NE(read.FindTimeModel(u"Night"), nullptr);
  EXPECT_EQ(read.GetCalendarModel(CLTime(2024, 3, 15, 23, 0, 0)), read.FindTimeModel(u"Night"));
  EXPECT_EQ(read.GetCalendarModel(CLTime(2024, 3, 16, 1, 0, 0)), nullptr);
  EXPECT_EQ(memcmp(&read.GetGuid(), &kGuid, 16), 0);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(FpmTechGroup, OlderRecordsReadTheCalendarAsAnObjectAndVersionThreeSkipsAString) {
  const Bytes v4 = Head(4).newClass("CSyncMapDay2Model").bytes(Calendar()).raw(&kGuid, 16).bytes(SchedulesAndModels());
  CTechGroup read4;
  Loaded(v4, [&](CArchive& ar) { read4.Serialize(ar); });
  EXPECT_EQ(read4.GetDayCalendar().GetCount(), 1);
  EXPECT_EQ(memcmp(&read4.GetGuid(), &kGuid, 16), 0);

  const Bytes v3 = Head(3).newClass("CSyncMapDay2Model").bytes(Calendar()).s(u"gone").bytes(SchedulesAndModels());
  CTechGroup read3;
  Loaded(v3, [&](CArchive& ar) { read3.Serialize(ar); });
  EXPECT_EQ(read3.GetDayCalendar().GetCount(), 1);
  EXPECT_NE(memcmp(&read3.GetGuid(), &kGuid, 16), 0);
  EXPECT_NE(memcmp(&read3.GetGuid(), &GUID_NULL, 16), 0);
  EXPECT_NE(read3.FindTimeModel(u"Night"), nullptr);
}

TEST(FpmTechGroup, DayStartOfCycles) {
  struct Fall {
    DWORD dwStart;
    DWORD dwEnd;
    int nHour;
    int nExpectedDay;  // of the month
    int nExpectedHour;
  };
  const Fall faelle[] = {
      {79200, 108000, 2, 14, 22},  // 02:00 lies in the day that began yesterday 22:00
      {79200, 108000, 23, 15, 22},
      {0, 86399, 2, 15, 0},        // the default day is the calendar day
      {0, 86399, 23, 15, 0},
      {21600, 107999, 3, 14, 6},
      {21600, 107999, 7, 15, 6},
  };
  for (const Fall& fall : faelle) {
    CTechGroup group;
    group.SetCycleStart(fall.dwStart);
    group.SetCycleEnd(fall.dwEnd);
    const CLTime start = group.GetDayStart(CLTime(2024, 6, 15, fall.nHour, 0, 0));
    EXPECT_EQ(start.GetDay(), fall.nExpectedDay) << fall.dwStart << " " << fall.nHour;
    EXPECT_EQ(start.GetHour(), fall.nExpectedHour) << fall.dwStart << " " << fall.nHour;
    EXPECT_EQ(start.GetMinute(), 0);
  }
}

TEST(FpmTechGroup, NewGroupHasTheWholeDayAndNoModels) {
  CTechGroup group(nullptr);
  EXPECT_EQ(group.GetCycleStartSeconds(), 0u);
  EXPECT_EQ(group.GetCycleEndSeconds(), 86399u);
  EXPECT_TRUE(group.GetSchedules().IsEmpty());
  EXPECT_EQ(group.GetTimeModelCount(), 0);
}

TEST(FpmTechGroup, RenamingAndDeletingTimeModelsKeepsTheAssignments) {
  CTechGroup group(nullptr);
  auto* pNight = new CTimeModel(nullptr, u"Line1");
  pNight->SetName(u"Night");
  ASSERT_TRUE(group.AddTimeModel(pNight));
  auto pClash = std::make_unique<CTimeModel>(nullptr, u"Line1");
  pClash->SetName(u"Night");
  EXPECT_FALSE(group.AddTimeModel(pClash.get()));
  auto* pDay = new CTimeModel(nullptr, u"Line1");
  pDay->SetName(u"Day");
  ASSERT_TRUE(group.AddTimeModel(pDay));
  group.SetWeekdayModel(2, u"Night");
  group.SetHolidayModel(u"Night");
  group.GetDayCalendar().SetAt(kDay, new CString(u"Night"));

  EXPECT_FALSE(group.RenameTimeModel(u"Night", u"Day"));
  EXPECT_TRUE(group.RenameTimeModel(u"Night", u"Late"));
  EXPECT_EQ(group.GetWeekdayModel(2), CString(u"Late"));
  EXPECT_EQ(group.GetHolidayModel(), CString(u"Late"));
  EXPECT_EQ(group.FindTimeModel(u"Late"), pNight);
  EXPECT_EQ(group.FindTimeModel(u"Night"), nullptr);

  group.GetDayCalendar().SetAt(kDay + 86400, new CString(u"Late"));
  EXPECT_TRUE(group.DeleteTimeModel(u"Late"));
  EXPECT_FALSE(group.DeleteTimeModel(u"Late"));
  EXPECT_EQ(group.GetWeekdayModel(2), CString());
  EXPECT_EQ(group.GetHolidayModel(), CString());
  EXPECT_EQ(group.GetDayCalendar().GetCount(), 1);  // the entry under the old name stays
  EXPECT_EQ(group.GetTimeModelCount(), 1);
}

TEST(FpmTechGroup, SchedulesAreFoundByPathAndANameClashIsRefused) {
  CTechGroup group(nullptr);
  group.SetName(u"Line1");
  auto* pTop = new CFahrplan(nullptr, u"Line1");
  pTop->SetName(u"Pump", FALSE);
  ASSERT_TRUE(group.AddFahrplan(pTop, CString()));
  auto pClash = std::make_unique<CFahrplan>(nullptr, u"Line1");
  pClash->SetName(u"Pump", FALSE);
  EXPECT_FALSE(group.AddFahrplan(pClash.get(), CString()));
  auto* pChild = new CFahrplan(nullptr, u"Line1.Pump");
  pChild->SetName(u"Night", FALSE);
  ASSERT_TRUE(group.AddFahrplan(pChild, u"Pump"));
  EXPECT_EQ(group.FindFahrplan(u"Pump"), pTop);
  EXPECT_EQ(group.FindFahrplan(u"Pump.Night"), pChild);
  EXPECT_EQ(group.FindFahrplan(u"Pump.Day"), nullptr);
  EXPECT_EQ(group.FindFahrplan(u"Pum"), nullptr);

  CTechGroup copy(group);
  EXPECT_NE(memcmp(&copy.GetGuid(), &group.GetGuid(), 16), 0);
  ASSERT_NE(copy.FindFahrplan(u"Pump.Night"), nullptr);
  EXPECT_NE(copy.FindFahrplan(u"Pump.Night"), pChild);

  EXPECT_TRUE(group.DeleteFahrplan(u"Pump.Night"));
  EXPECT_EQ(group.FindFahrplan(u"Pump.Night"), nullptr);
  EXPECT_TRUE(group.DeleteFahrplan(u"Pump"));
  EXPECT_TRUE(group.GetSchedules().IsEmpty());
}

}  // namespace
