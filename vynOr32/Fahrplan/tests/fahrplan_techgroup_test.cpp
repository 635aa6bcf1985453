// Equipment groups: the record at versions 6, 4 and 3, the day start of cycles across
// midnight, the time models and the schedules of the tree, copy names, renaming, detaching,
// the properties page, walks and the move into a storage.
#include <gtest/gtest.h>

#include <memory>

#include "FahrplanTesting.h"
#include "qvtools/QV_Uuid.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"

using archive_bytes::Lay;
using fahrplan_test::BaseBytes;

namespace {

const GUID kGuid = {0xB1, 1, 1, {9, 9, 9, 9, 9, 9, 9, 9}};
const GUID kModelGuid = {0xB2, 2, 2, {8, 8, 8, 8, 8, 8, 8, 8}};
// A local midnight: the day calendar's keys are the low 32 bits of one.
const DWORD kDay = static_cast<DWORD>(CLTime(2024, 3, 15, 0, 0, 0).GetTime());

// Weekday names, holiday name, cycle 22:00 to 06:00 and the group value.
Lay Head(WORD wVersion) {
  // Seven weekday names come first, with "Night" in the second place, which GetWeekdayModel reads
  // as index 2. The cycle end counts seconds from midnight of the start day, so 06:00 on the next
  // day is 86400 + 21600 = 108000.
  return Lay().w(wVersion).bytes(BaseBytes(u"Line1", 4)).s(u"").s(u"Night").s(u"").s(u"").s(u"").s(u"").s(u"")
      .s(u"Night").dw(79200).dw(108000).w(12);
}
// One entry maps kDay to "Night". Version 6 carries these bytes bare, while versions 4 and 3 put a
// class tag in front of them, so the tests add the tag themselves.
Lay Calendar() { return Lay().w(1).dw(1).dw(kDay).s(u"Night"); }
Lay SchedulesAndModels() {
  // The model is stored under its name as key, then as an object with a class tag. Its own record
  // holds the base part, the value 0, the parent "Line1", the GUID and, in the last three words,
  // an empty shift list.
  return Lay().w(0).w(0).w(0).w(1).s(u"Night").newClass("CTimeModel").w(3).bytes(BaseBytes(u"Night"))
      .w(0).s(u"Line1").raw(&kModelGuid, 16).w(0).w(0).w(1);
}

TEST(FpmTechGroup, CurrentRecordWritesAndReadsBack) {
  const Bytes bytes = Head(6).bytes(Calendar()).raw(&kGuid, 16).bytes(SchedulesAndModels());
  CTechGroup read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Line1"));
  // The index starts at 1. Both neighbours of the range 1 to 7 are asked as well, and 0 and 8 give
  // an empty name instead of a failure.
  EXPECT_EQ(read.GetWeekdayModel(2), CString(u"Night"));
  EXPECT_EQ(read.GetWeekdayModel(0), CString());
  EXPECT_EQ(read.GetWeekdayModel(8), CString());
  EXPECT_EQ(read.GetHolidayModel(), CString(u"Night"));
  EXPECT_EQ(read.GetCycleStartSeconds(), 79200u);
  EXPECT_EQ(read.GetCycleEndSeconds(), 108000u);
  EXPECT_EQ(read.GroupValue, 12);
  EXPECT_EQ(read.GetTimeModelCount(), 1);
  EXPECT_NE(read.FindTimeModel(u"Night"), nullptr);
  // The calendar goes by the date of the given time, not by the cycle's day. 23:00 on the 15th
  // finds kDay, but 01:00 on the 16th finds no entry, although with this cycle it still lies in
  // the day that began on the 15th at 22:00.
  EXPECT_EQ(read.GetCalendarModel(CLTime(2024, 3, 15, 23, 0, 0)), read.FindTimeModel(u"Night"));
  EXPECT_EQ(read.GetCalendarModel(CLTime(2024, 3, 16, 1, 0, 0)), nullptr);
  EXPECT_EQ(memcmp(&read.GetGuid(), &kGuid, 16), 0);
  // Writing must give the same bytes as the hand-laid record, so a changed field order, width or
  // version number shows up here even if reading and writing still agree with each other.
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(FpmTechGroup, OlderRecordsReadTheCalendarAsAnObjectAndVersionThreeSkipsAString) {
  // Up to the calendar this record equals the version 6 one except for the version word. The class
  // tag is the difference, and the GUID still follows the calendar.
  const Bytes v4 = Head(4).newClass("CSyncMapDay2Model").bytes(Calendar()).raw(&kGuid, 16).bytes(SchedulesAndModels());
  CTechGroup read4;
  Loaded(v4, [&](CArchive& ar) { read4.Serialize(ar); });
  EXPECT_EQ(read4.GetDayCalendar().GetCount(), 1);
  EXPECT_EQ(memcmp(&read4.GetGuid(), &kGuid, 16), 0);

  // Version 3 has a string where later versions have the GUID. It has to be read and dropped, or
  // the schedules and models behind it would be read from the wrong offset.
  const Bytes v3 = Head(3).newClass("CSyncMapDay2Model").bytes(Calendar()).s(u"gone").bytes(SchedulesAndModels());
  CTechGroup read3;
  Loaded(v3, [&](CArchive& ar) { read3.Serialize(ar); });
  EXPECT_EQ(read3.GetDayCalendar().GetCount(), 1);
  // With no GUID in the record the group must make its own: neither the one from the newer record
  // nor the null GUID.
  EXPECT_NE(memcmp(&read3.GetGuid(), &kGuid, 16), 0);
  EXPECT_NE(memcmp(&read3.GetGuid(), &GUID_NULL, 16), 0);
  // Finding the model, which is the last part of the record, shows that the reader was still in
  // step after the skipped string.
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
  // Every row asks for a time on 15 June. When the hour is before the cycle start, the day began
  // on the 14th: with a start of 21600 (06:00), 03:00 gives the 14th at 06:00, and 07:00 gives the
  // 15th at 06:00.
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
  // The default end is the last second of the day, 23:59:59, not 86400.
  EXPECT_EQ(group.GetCycleEndSeconds(), 86399u);
  EXPECT_TRUE(group.GetSchedules().IsEmpty());
  EXPECT_EQ(group.GetTimeModelCount(), 0);
}

TEST(FpmTechGroup, RenamingAndDeletingTimeModelsKeepsTheAssignments) {
  CTechGroup group(nullptr);
  auto* pNight = new CTimeModel(nullptr, u"Line1");
  pNight->SetName(u"Night");
  ASSERT_TRUE(group.AddTimeModel(pNight));
  // A refused model is not taken over, so the clashing one stays in a unique_ptr. The accepted
  // ones are raw pointers because the group owns them from then on.
  auto pClash = std::make_unique<CTimeModel>(nullptr, u"Line1");
  pClash->SetName(u"Night");
  EXPECT_FALSE(group.AddTimeModel(pClash.get()));
  auto* pDay = new CTimeModel(nullptr, u"Line1");
  pDay->SetName(u"Day");
  ASSERT_TRUE(group.AddTimeModel(pDay));
  group.SetWeekdayModel(2, u"Night");
  group.SetHolidayModel(u"Night");
  // The calendar holds pointers to strings, so each entry needs its own heap string.
  group.GetDayCalendar().SetAt(kDay, new CString(u"Night"));

  // "Day" belongs to the other model, so the rename is refused and changes nothing. The next call
  // still finds the model under "Night".
  EXPECT_FALSE(group.RenameTimeModel(u"Night", u"Day"));
  EXPECT_TRUE(group.RenameTimeModel(u"Night", u"Late"));
  EXPECT_EQ(group.GetWeekdayModel(2), CString(u"Late"));
  EXPECT_EQ(group.GetHolidayModel(), CString(u"Late"));
  // The same object answers to the new name: renaming moves the model to another key and does not
  // replace it.
  EXPECT_EQ(group.FindTimeModel(u"Late"), pNight);
  EXPECT_EQ(group.FindTimeModel(u"Night"), nullptr);

  // The rename has updated the weekday and the holiday but not the calendar, where kDay still says
  // "Night". This second entry says "Late", so deleting "Late" has exactly one entry to remove,
  // and the count goes from 2 to 1.
  group.GetDayCalendar().SetAt(kDay + 86400, new CString(u"Late"));
  EXPECT_TRUE(group.DeleteTimeModel(u"Late"));
  EXPECT_FALSE(group.DeleteTimeModel(u"Late"));
  // Deleting a model clears the weekday and holiday assignments that name it, so they don't point
  // to a model that is gone.
  EXPECT_EQ(group.GetWeekdayModel(2), CString());
  EXPECT_EQ(group.GetHolidayModel(), CString());
  EXPECT_EQ(group.GetDayCalendar().GetCount(), 1);  // the entry under the old name stays
  EXPECT_EQ(group.GetTimeModelCount(), 1);
}

TEST(FpmTechGroup, SchedulesAreFoundByPathAndANameClashIsRefused) {
  CTechGroup group(nullptr);
  group.SetName(u"Line1");
  // Two notations meet here. A schedule's constructor takes the full parent name including the
  // group, "Line1" or "Line1.Pump", while AddFahrplan and FindFahrplan take paths inside the
  // group, with an empty string for the top level.
  auto* pTop = new CFahrplan(nullptr, u"Line1");
  pTop->SetName(u"Pump", FALSE);
  ASSERT_TRUE(group.AddFahrplan(pTop, CString()));
  // The group refuses a second "Pump" in the same list and does not take it, so the unique_ptr has
  // to free it.
  auto pClash = std::make_unique<CFahrplan>(nullptr, u"Line1");
  pClash->SetName(u"Pump", FALSE);
  EXPECT_FALSE(group.AddFahrplan(pClash.get(), CString()));
  auto* pChild = new CFahrplan(nullptr, u"Line1.Pump");
  pChild->SetName(u"Night", FALSE);
  ASSERT_TRUE(group.AddFahrplan(pChild, u"Pump"));
  EXPECT_EQ(group.FindFahrplan(u"Pump"), pTop);
  EXPECT_EQ(group.FindFahrplan(u"Pump.Night"), pChild);
  EXPECT_EQ(group.FindFahrplan(u"Pump.Day"), nullptr);
  // Each part of a path must match a whole name; a mere beginning of "Pump" finds nothing.
  EXPECT_EQ(group.FindFahrplan(u"Pum"), nullptr);

  // Copying a group copies the tree in depth: the child is found under the same path but is
  // another object. The copy gets a GUID of its own, so the two groups stay distinguishable.
  CTechGroup copy(group);
  EXPECT_NE(memcmp(&copy.GetGuid(), &group.GetGuid(), 16), 0);
  ASSERT_NE(copy.FindFahrplan(u"Pump.Night"), nullptr);
  EXPECT_NE(copy.FindFahrplan(u"Pump.Night"), pChild);

  // Deleting frees the schedule, so pChild and then pTop must not be used after these calls.
  EXPECT_TRUE(group.DeleteFahrplan(u"Pump.Night"));
  EXPECT_EQ(group.FindFahrplan(u"Pump.Night"), nullptr);
  EXPECT_TRUE(group.DeleteFahrplan(u"Pump"));
  EXPECT_TRUE(group.GetSchedules().IsEmpty());
}

// The group Line1 with the top-level schedules Area (holding Pump and "Copy 1 of Pump") and
// Press, and the time models Night and "Copy 1 of Night".
class GroupTree : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_group.SetName(u"Line1");
    m_pArea = Add(u"Area", CString());
    m_pPump = Add(u"Pump", u"Area");
    Add(u"Copy 1 of Pump", u"Area");
    m_pPress = Add(u"Press", CString());
    for (const char16_t* pszName : {u"Night", u"Copy 1 of Night"}) {
      auto* pModel = new CTimeModel(&m_projekt, u"Line1");
      pModel->SetName(pszName);
      ASSERT_TRUE(m_group.AddTimeModel(pModel));
    }
  }
  // Members are destroyed in reverse order, so the storage goes before the project. The project
  // must let go of its pointer first.
  void TearDown() override { m_projekt.SetScheduler(nullptr); }
  // Builds the full parent name for the constructor and passes the bare path to the group: "Area"
  // becomes "Line1.Area" for the one and stays "Area" for the other. The group owns the schedule,
  // and the returned pointer is only for comparing.
  CFahrplan* Add(const CString& strName, const CString& strParent) {
    auto* pFahrplan = new CFahrplan(&m_projekt, strParent.IsEmpty() ? CString(u"Line1") : u"Line1." + strParent);
    pFahrplan->SetName(strName, FALSE);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(m_group.AddFahrplan(pFahrplan, strParent));
    return pFahrplan;
  }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmBaseStorage m_storage{&m_projekt};
  CTechGroup m_group{&m_projekt};
  CFahrplan* m_pArea = nullptr;
  CFahrplan* m_pPump = nullptr;
  CFahrplan* m_pPress = nullptr;
};

TEST_F(GroupTree, CopyNamesTakeTheFirstFreeNumber) {
  struct Fall {
    const char16_t* pszSource;
    const char16_t* pszName;
  };
  // The source is a path, but the result is a bare name, checked against the source's own list.
  // "Copy 1 of Pump" exists in Area, so Pump gets number 2, while Press and Area start at 1.
  const Fall faelle[] = {
      {u"Area.Pump", u"Copy 2 of Pump"},
      {u"Press", u"Copy 1 of Press"},
      {u"Area", u"Copy 1 of Area"},
  };
  for (const Fall& fall : faelle) {
    // Starting with a filled string shows that the call overwrites it and does not append.
    CString name = u"stale";
    EXPECT_TRUE(m_group.MakeUniqueFahrplanName(fall.pszSource, name));
    EXPECT_EQ(name, CString(fall.pszName));
  }
  CString model;
  EXPECT_TRUE(m_group.MakeUniqueTimeModelName(u"Night", model));
  EXPECT_EQ(model, CString(u"Copy 2 of Night"));
}

TEST_F(GroupTree, CopyNamesGiveUpAfter999) {
  // Takes every number that the search may try, so that none is left for Press.
  for (int n = 1; n <= 999; ++n) {
    CString name;
    name.Format(u"Copy %d of Press", n);
    Add(name, CString());
  }
  CString name = u"stale";
  EXPECT_FALSE(m_group.MakeUniqueFahrplanName(u"Press", name));
  // On failure the name comes back empty, so a caller cannot go on with a leftover name.
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(GroupTree, SchedulesAreRenamedUnlessTheNameIsTakenInTheirList) {
  struct Fall {
    const char16_t* pszPath;
    const char16_t* pszNew;
    bool bRenamed;
  };
  // The rows work on one tree one after the other, so their order counts. Pump must keep its name
  // after the refused first row for the second to find it, and Press is renamed only after its
  // clash with Area. These paths begin with the group's name, unlike those of FindFahrplan.
  const Fall faelle[] = {
      {u"Line1.Area.Pump", u"Copy 1 of Pump", false},  // a sibling has it
      {u"Line1.Area.Pump", u"Press", true},            // only a top-level one has it
      {u"Line1.Press", u"Area", false},
      {u"Line1.Press", u"Stamp", true},
      {u"Line1.Nothing", u"Other", false},
      {u"Line1.Area.Nothing", u"Other", false},
      {u"", u"Other", false},
  };
  for (const Fall& fall : faelle) {
    EXPECT_EQ(m_group.RenameFahrplan(fall.pszPath, fall.pszNew) != FALSE, fall.bRenamed)
        << vyn::Utf16ToUtf8(fall.pszPath) << " " << vyn::Utf16ToUtf8(fall.pszNew);
  }
  EXPECT_EQ(m_pPump->GetName(), CString(u"Press"));
  EXPECT_EQ(m_pPress->GetName(), CString(u"Stamp"));
  EXPECT_EQ(m_group.FindFahrplan(u"Area.Press"), m_pPump);
}

TEST_F(GroupTree, DetachedSchedulesLeaveTheTreeAndBelongToTheCaller) {
  // The caller owns a detached schedule, so the result goes straight into a unique_ptr.
  std::unique_ptr<CFahrplan> pPump(m_group.DetachFahrplan(u"Area.Pump"));
  EXPECT_EQ(pPump.get(), m_pPump);
  EXPECT_EQ(m_group.FindFahrplan(u"Area.Pump"), nullptr);
  std::unique_ptr<CFahrplan> pPress(m_group.DetachFahrplan(u"Press"));
  EXPECT_EQ(pPress.get(), m_pPress);
  // Only Area is left at the top level. The count leaves out its child "Copy 1 of Pump".
  EXPECT_EQ(m_group.GetFahrplanCount(), 1);
  // A schedule already detached and a path through an unknown parent both give null, not an error.
  EXPECT_EQ(m_group.DetachFahrplan(u"Press"), nullptr);
  EXPECT_EQ(m_group.DetachFahrplan(u"Nothing.Pump"), nullptr);
}

TEST_F(GroupTree, WalksGiveEverySchedulesAndModelOnce) {
  // This walk covers the top level only, in the order of adding; Area's children are not visited.
  // After the last schedule the call returns FALSE and sets the pointer to null.
  POSITION pos = m_group.GetFirstFahrplanPosition();
  CFahrplan* pFahrplan = nullptr;
  ASSERT_TRUE(m_group.GetNextFahrplan(pos, pFahrplan));
  EXPECT_EQ(pFahrplan, m_pArea);
  ASSERT_TRUE(m_group.GetNextFahrplan(pos, pFahrplan));
  EXPECT_EQ(pFahrplan, m_pPress);
  EXPECT_FALSE(m_group.GetNextFahrplan(pos, pFahrplan));
  EXPECT_EQ(pFahrplan, nullptr);

  int nModels = 0;
  CTimeModel* pModel = nullptr;
  for (POSITION at = m_group.GetFirstTimeModelPosition(); m_group.GetNextTimeModel(at, pModel);) {
    // The order of the models is left open, so each one is checked by looking it up under its own
    // name, and the number is counted.
    EXPECT_EQ(m_group.FindTimeModel(pModel->GetName()), pModel);
    ++nModels;
  }
  EXPECT_EQ(nModels, 2);
  EXPECT_EQ(pModel, nullptr);
}

TEST_F(GroupTree, ProfilesScheduleIsCreatedOnce) {
  ASSERT_TRUE(m_group.CreateProfilesFahrplan());
  CFahrplan* pProfiles = m_group.FindFahrplan(u"Convert profiles");
  ASSERT_NE(pProfiles, nullptr);
  EXPECT_TRUE(pProfiles->Structure);
  EXPECT_EQ(pProfiles->GetFullName(), CString(u"Line1.Convert profiles"));
  EXPECT_FALSE(m_group.CreateProfilesFahrplan());
  // Area, Press and the one new schedule make 3: the refused second call added nothing.
  EXPECT_EQ(m_group.GetFahrplanCount(), 3);
}

TEST(FpmTechGroup, ThePropertiesPageShowsTheCycleOnOneDayAndTakesItBack) {
  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  CFpmBaseStorage storage(&projekt);
  projekt.SetScheduler(&storage);
  CTechGroup group(&projekt);
  group.SetName(u"Line1");
  group.GroupValue = 12;
  group.SetCycleStart(79200);
  group.SetCycleEnd(108000);
  auto* pFahrplan = new CFahrplan(&projekt, u"Line1");
  pFahrplan->SetName(u"Pump", FALSE);
  ASSERT_TRUE(group.AddFahrplan(pFahrplan, CString()));
  CTechGroupDlgData data;
  // TRUE fills the page's data from the group, FALSE further down takes the data back into it.
  ASSERT_TRUE(group.ExchangeProperties(data, TRUE));
  EXPECT_EQ(data.Name, CString(u"Line1"));
  EXPECT_EQ(data.GroupValue, 12);
  EXPECT_EQ(CLTime(data.CycleStart).GetDayTime(), 79200);
  // The page shows times of day, so the stored end of 108000 loses its whole day and appears as
  // 21600, that is 06:00.
  EXPECT_EQ(CLTime(data.CycleEnd).GetDayTime(), 6 * 3600);

  struct Fall {
    LONGLONG start;
    LONGLONG end;
    DWORD dwStart;
    DWORD dwEnd;
  };
  // An end earlier than the start is taken to be on the next day: 22:00 to 06:00 gives 21600 +
  // 86400 = 108000. From 06:00 to 14:00 nothing is added, and equal times stay as they are, so 0
  // and 0 do not turn into a whole day.
  const Fall faelle[] = {{22 * 3600, 6 * 3600, 79200, 108000}, {6 * 3600, 14 * 3600, 21600, 50400}, {0, 0, 0, 0}};
  for (const Fall& fall : faelle) {
    CLTime start = CLTime::GetCurrentTime(), end = start;
    start.SetDayTime(fall.start, -1);
    end.SetDayTime(fall.end, -1);
    data.CycleStart = start.GetCTime();
    data.CycleEnd = end.GetCTime();
    data.Name = u"Line2";
    data.GroupValue = 3;
    ASSERT_TRUE(group.ExchangeProperties(data, FALSE));
    EXPECT_EQ(group.GetCycleStartSeconds(), fall.dwStart);
    EXPECT_EQ(group.GetCycleEndSeconds(), fall.dwEnd);
  }
  EXPECT_EQ(group.GetName(), CString(u"Line2"));
  EXPECT_EQ(group.GroupValue, 3);
  // Taking over a new group name also renames the parent of the schedules, so their full names
  // follow.
  EXPECT_EQ(pFahrplan->GetFullName(), CString(u"Line2.Pump"));
  CLTime cycleEnd;
  group.GetCycleEnd(cycleEnd);
  // The last row of the table left an end of 0, which is what comes back here.
  EXPECT_EQ(cycleEnd.GetTime(), 0);
  projekt.SetScheduler(nullptr);
}

TEST(FpmTechGroup, TheNetDescriptionNamesTheGroupAndItsGuid) {
  CTechGroup group(nullptr);
  group.SetName(u"Line1");
  group.SetGuid(kGuid);
  // The description is appended, so the text already in the string must survive. The GUID is
  // written in lower-case hex, with each part padded with zeros.
  CString text = u"> ";
  group.GetNetDescription(text);
  EXPECT_EQ(text, CString(u"> Equipment:\"Line1\" Net-ID:\"000000b1-0001-0001-0909-090909090909\""));
}

TEST(FpmTechGroup, AMovedGroupJoinsTheStorageUnderItsNewName) {
  CTechGroup alone(nullptr);
  // A group without a project has no storage to move into. The move fails and must leave the name
  // as it was.
  EXPECT_FALSE(alone.MoveTo(CString(), u"Line9", FALSE));
  EXPECT_NE(alone.GetName(), CString(u"Line9"));

  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  CFpmBaseStorage storage(&projekt);
  projekt.SetScheduler(&storage);
  auto pGroup = std::make_unique<CTechGroup>(&projekt);
  pGroup->SetName(u"Line1");
  auto* pFahrplan = new CFahrplan(&projekt, u"Line1");
  pFahrplan->SetName(u"Pump", FALSE);
  ASSERT_TRUE(pGroup->AddFahrplan(pFahrplan, CString()));
  auto* pModel = new CTimeModel(&projekt, u"Line1");
  ASSERT_TRUE(pGroup->AddTimeModel(pModel));
  // The storage takes over the group, hence release(). "Line1" is then a name in use for the moves
  // below.
  ASSERT_TRUE(storage.AddTechGroup(pGroup.release()));

  auto pMoved = std::make_unique<CTechGroup>(&projekt);
  pMoved->SetName(u"Line2");
  auto* pMovedPlan = new CFahrplan(&projekt, u"Line2");
  pMovedPlan->SetName(u"Fan", FALSE);
  ASSERT_TRUE(pMoved->AddFahrplan(pMovedPlan, CString()));
  auto* pShiftModel = new CTimeModel(&projekt, u"Line2");
  ASSERT_TRUE(pMoved->AddTimeModel(pShiftModel));
  pShiftModel->GetShifts()->AddTail(new CSchicht(&projekt));
  EXPECT_FALSE(pMoved->MoveTo(CString(), u"Line1", FALSE));  // listed: the caller keeps it
  ASSERT_TRUE(pMoved->MoveTo(CString(), u"Line3", FALSE));
  CTechGroup* pListed = storage.GetTechGroup(u"Line3", 0);
  // After a successful move the storage owns the group, so the unique_ptr must give it up here or
  // it would be deleted twice.
  ASSERT_EQ(pListed, pMoved.release());
  // The move passes the new group name down to the schedules and the time models.
  EXPECT_EQ(pMovedPlan->GetFullName(), CString(u"Line3.Fan"));
  EXPECT_EQ(pShiftModel->GetParentName(), CString(u"Line3"));
  POSITION pos = nullptr;
  DWORD dwId = 0;
  CSchicht* pShift = nullptr;
  ASSERT_TRUE(pShiftModel->GetFirstShift(pos, dwId, pShift));
  EXPECT_NE(dwId, 0xFFFFFFFFu);  // a new identifier from the storage
  EXPECT_EQ(pShift->GetTimeModel(), pShiftModel);
  EXPECT_TRUE(pListed->IsModified());
  projekt.SetScheduler(nullptr);
}

}  // namespace
