// Profiles: their record and that of their periods, laid out by hand, and applying a profile
// to a schedule: the copied schedules keep their times inside the periods, and the kind's day
// rule sets the schedule's days.
#include <gtest/gtest.h>

#include "FahrplanTesting.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/Profil.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

using fahrplan_test::Lay;

constexpr DWORD kStart = 1710892800;  // 2024-03-20 00:00:00 UTC
constexpr DWORD kEnd = 1717977600;    // 2024-06-10 00:00:00 UTC

// A period from 05:00 to 13:00 on the reference day; its end in the old 32-bit form.
Lay PeriodBytes() { return Lay().w(1).dw(7).w(2).b(0).b(0).dw(5 * 3600).dw(13 * 3600); }

// ProfileValue 9, Day 15, ShortValue 4 and LongValue 5 all differ, so that a swapped pair shows up
// when read. The name is a parameter because reading turns dots into underscores: the bytes read
// hold Night.Shift, the ones written back Night_Shift.
Lay ProfileBytes(const std::u16string& name) {
  return Lay().w(3).s(name).dw(CProfil::kMonthly).dw(9).b(15).b(0)
      .newClass("CPRUhrzeitListe").w(0).w(1).newClass("CPRZeiten").bytes(PeriodBytes()).w(0)
      .w(1).s(u"Day").w(0x0041).dw(1).w(4).dw(5).dw(0).dw(kStart).dw(kEnd).w(1).w(10).w(0);
}

CPRZeiten* Period(LONGLONG from, LONGLONG till) {
  auto* pPeriod = new CPRZeiten;
  pPeriod->Id = 7;
  pPeriod->Level = 2;
  pPeriod->Time = CLTime(from, 0);
  pPeriod->EndTime = CTime(till);
  return pPeriod;
}

TEST(FpmProfil, RecordHoldsPeriodsNamesDaysAndRangeAndANameLosesItsDots) {
  CProfil read;
  Loaded(ProfileBytes(u"Night.Shift"), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Night_Shift"));
  EXPECT_EQ(read.ProfileKind, CProfil::kMonthly);
  EXPECT_EQ(read.ProfileValue, 9);
  EXPECT_EQ(read.Day, 15);
  EXPECT_EQ(read.WeekdayMask, 0x41);
  EXPECT_EQ(read.ShortValue, 4);
  EXPECT_EQ(read.LongValue, 5);
  EXPECT_EQ(read.RangeStart.GetTime(), kStart);
  EXPECT_EQ(read.RangeEnd.GetTime(), kEnd);
  EXPECT_EQ(read.RangeFlag, 1);
  ASSERT_EQ(read.GetScheduleNames().GetCount(), 1);
  ASSERT_NE(read.GetTimes(), nullptr);
  ASSERT_EQ(read.GetTimes()->GetCount(), 1);
  POSITION pos = read.GetTimes()->GetHeadPosition();
  const CPRZeiten* pPeriod = read.GetTimes()->GetNextTime(pos);
  EXPECT_EQ(pPeriod->Id, 7u);
  EXPECT_EQ(pPeriod->EndTime.GetTime(), 13 * 3600);

  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), Bytes(ProfileBytes(u"Night_Shift")));
}

TEST(FpmProfil, OlderRecordsLackTheFieldsOfLaterVersions) {
  // Version 1: the old object list in place of the names, then the flag; nothing after it.
  const Bytes v1 = Lay().w(1).s(u"Old").dw(CProfil::kYearly).dw(0).b(24).b(12).w(0).w(0).w(0x1F).dw(0);
  CProfil read;
  Loaded(v1, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.Version, 1);
  EXPECT_EQ(read.FlagValue, 0);
  EXPECT_EQ(read.WeekdayMask, 0x1F);
  EXPECT_EQ(read.ValueB, 10);
  // The word after day and month is 0 where the newer record has a list object; CArchive reads it
  // as a null pointer.
  EXPECT_EQ(read.GetTimes(), nullptr);
  EXPECT_TRUE(read.GetScheduleNames().IsEmpty());

}

TEST(FpmProfil, EveryCutOfTheRecordRaises) {
  const Bytes bytes = ProfileBytes(u"P");
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    ExpectArchiveException([&] {
      // Built inside the lambda, the profile is destroyed while the exception unwinds, so its
      // destructor has to cope with a half-read state.
      CProfil read;
      Loaded(cut, [&](CArchive& ar) { read.Serialize(ar); });
    });
  }
}

// A profile that holds a period list keeps it sound when the record breaks off.
TEST(FpmProfil, ACutRecordLeavesTheHeldPeriodListSound) {
  const Bytes bytes = ProfileBytes(u"P");
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    // This constructor supplies a period list at once. The profile lives outside the lambda, so it
    // outlasts the exception and is destroyed at the end of the pass, which must not free a period
    // twice.
    CProfil read(nullptr);
    read.GetTimes()->AddTail(Period(3600, 7200));
    ExpectArchiveException([&] { Loaded(cut, [&](CArchive& ar) { read.Serialize(ar); }); });
  }
}

TEST(FpmProfil, APeriodRecordIsByteExact) {
  std::unique_ptr<CPRZeiten> pPeriod(Period(5 * 3600, 13 * 3600));
  EXPECT_EQ(Stored([&](CArchive& ar) { pPeriod->Serialize(ar); }), Bytes(PeriodBytes()));
  CPRZeiten read;
  // A leading 0 instead of 1 marks the old form, which lacks the two bytes before the start time:
  // 16 bytes in all instead of 18.
  Loaded(Lay().w(0).dw(3).w(0).dw(3600).dw(7200), [&](CArchive& ar) { read.Serialize(ar); });  // old time form
  EXPECT_EQ(read.Id, 3u);
  // The old form holds a CTime, so the expected start goes through the same conversion instead of
  // being taken as a bare 3600.
  EXPECT_EQ(read.Time.GetTime(), CLTime(CTime(3600)).GetTime());
  EXPECT_EQ(read.EndTime.GetTime(), 7200);
}

class Apply : public testing::Test {
 protected:
  // The project gets its scheduler before a group or schedule is made on it. Target and its
  // template Day are in the same group G. Of the hours 4, 6, 12 and 20, the period from 5 to 13
  // holds just 6 and 12.
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_pGroup = new CTechGroup(&m_projekt);
    m_pGroup->SetName(u"G");
    ASSERT_TRUE(m_storage.AddTechGroup(m_pGroup));
    m_pTarget = Schedule(u"Target");
    CFahrplan* pTemplate = Schedule(u"Day");
    for (LONGLONG hour : {4, 6, 12, 20}) ASSERT_TRUE(pTemplate->AddTime(new CFPUhrzeit(&m_projekt, 0, CLTime(hour * 3600, -1))));
    m_profil.GetTimes()->AddTail(Period(5 * 3600, 13 * 3600));
    m_profil.GetScheduleNames().AddTail(u"Day");
  }
  // m_storage is declared after m_projekt and so destroyed first; without this the project would
  // be left with a pointer to it.
  void TearDown() override { m_projekt.SetScheduler(nullptr); }

  CFahrplan* Schedule(const char16_t* pszName) {
    auto* pFahrplan = new CFahrplan(&m_projekt, u"G");
    pFahrplan->SetName(pszName, FALSE);
    EXPECT_TRUE(m_pGroup->AddFahrplan(pFahrplan, CString()));
    return pFahrplan;
  }
  // Noon, while the expected dates are given at 0:00: it is the day that counts, not the hour.
  static CTime Local(int nYear, int nMonth, int nDay) { return CTime(nYear, nMonth, nDay, 12, 0, 0); }

  // The order matters: m_storage and m_profil take the address of m_projekt, so it must be built
  // before them and outlive them.
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmBaseStorage m_storage{&m_projekt};
  CTechGroup* m_pGroup = nullptr;
  CFahrplan* m_pTarget = nullptr;
  CProfil m_profil{&m_projekt};
};

TEST_F(Apply, TheCopiedScheduleKeepsItsTimesInsideThePeriodsAndTheNamesAreUsedUp) {
  // Bit 0 stands for day 2 and bit 6 for day 1, so 0x41 sets days 1 and 2. The kind is not set
  // here; the one a profile starts with follows the weekday rule.
  m_profil.WeekdayMask = 0x41;
  ASSERT_TRUE(m_profil.ApplyTo(m_pTarget));
  CFahrplan* pCopy = m_pTarget->FindSubSchedule(u"Day", TRUE);
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetParentName(), CString(u"G.Target"));
  ASSERT_EQ(pCopy->GetTimes()->GetCount(), 2);
  POSITION pos = pCopy->GetTimes()->GetHeadPosition();
  for (LONGLONG hour : {6, 12}) EXPECT_EQ(pCopy->GetTimes()->GetNextTime(pos)->Time.GetDayTime(), hour * 3600);
  EXPECT_EQ(m_storage.FindSchedule(u"G.Day", 0)->GetTimes()->GetCount(), 4);  // the template keeps its own
  EXPECT_TRUE(m_pTarget->IsDefaultDay(1));
  EXPECT_TRUE(m_pTarget->IsDefaultDay(2));
  EXPECT_TRUE(pCopy->IsDefaultDay(2));

  // Applied again: no name left, so neither a copy nor a day rule.
  m_profil.WeekdayMask = 0x04;
  ASSERT_TRUE(m_profil.ApplyTo(m_pTarget));
  // ApplyTo still returns TRUE, yet leaves the target as it was: 0x04 would have set day 4. A
  // profile to be applied again needs its names entered anew.
  EXPECT_EQ(m_pTarget->GetSubScheduleCount(), 1);
  EXPECT_FALSE(m_pTarget->IsDefaultDay(4));
  EXPECT_FALSE(m_profil.ApplyTo(nullptr));
}

TEST_F(Apply, TheKindsEnterTheirDates) {
  struct Fall {
    const char* pszCase;
    LONG lKind;
    BYTE byDay;
    BYTE byMonth;
    SHORT nRange;
    CTime start;
    CTime end;
    std::vector<CLTime> dates;
  };
  // A day the month lacks falls back to its last: 31 becomes 29 February 2024, and 29 February
  // becomes the 28th in 2023 and 2025. In the first row the start month counts in full, so 15
  // March is in although the range starts on the 20th, while 15 June is out, after the end on the
  // 10th.
  const Fall faelle[] = {
      {"monthly on the 15th", CProfil::kMonthly, 15, 0, 1, Local(2024, 3, 20), Local(2024, 6, 10),
       {CLTime(2024, 3, 15, 0, 0, 0), CLTime(2024, 4, 15, 0, 0, 0), CLTime(2024, 5, 15, 0, 0, 0)}},
      {"monthly on the 31st", CProfil::kMonthly, 31, 0, 1, Local(2024, 1, 1), Local(2024, 3, 1),
       {CLTime(2024, 1, 31, 0, 0, 0), CLTime(2024, 2, 29, 0, 0, 0)}},
      {"yearly without range", CProfil::kYearly, 24, 12, 0, Local(2024, 6, 1), Local(2024, 6, 1),
       {CLTime(2024, 12, 24, 0, 0, 0)}},
      {"yearly in a range", CProfil::kYearly, 29, 2, 1, Local(2023, 1, 1), Local(2025, 12, 1),
       {CLTime(2023, 2, 28, 0, 0, 0), CLTime(2024, 2, 29, 0, 0, 0), CLTime(2025, 2, 28, 0, 0, 0)}},
      {"date range", CProfil::kRange, 0, 0, 1, Local(2024, 3, 30), Local(2024, 4, 1),
       {CLTime(2024, 3, 30, 0, 0, 0), CLTime(2024, 3, 31, 0, 0, 0), CLTime(2024, 4, 1, 0, 0, 0)}},
  };
  for (const Fall& fall : faelle) {
    // A new profile for each row, since applying uses up the names and can change the range
    // fields.
    CProfil profil(&m_projekt);
    profil.ProfileKind = fall.lKind;
    profil.Day = fall.byDay;
    profil.Month = fall.byMonth;
    profil.RangeFlag = fall.nRange;
    profil.RangeStart = fall.start;
    profil.RangeEnd = fall.end;
    profil.GetScheduleNames().AddTail(u"Day");
    CFahrplan* pTarget = Schedule(u"T");
    ASSERT_TRUE(profil.ApplyTo(pTarget)) << fall.pszCase;
    EXPECT_EQ(pTarget->GetExecutionDayCount(), static_cast<int>(fall.dates.size())) << fall.pszCase;
    for (const CLTime& date : fall.dates) EXPECT_TRUE(pTarget->IsExecutionDay(date)) << fall.pszCase;
    EXPECT_TRUE(pTarget->FindSubSchedule(u"Day", TRUE)->IsExecutionDay(fall.dates.front())) << fall.pszCase;
    if (fall.lKind == CProfil::kYearly && fall.nRange == 0) {
      // Without a range, applying itself sets the end to the last day of 2037, though just one
      // date is entered.
      EXPECT_EQ(CLTime(profil.RangeEnd).GetTime(), CLTime(2037, 12, 31, 0, 0, 0).GetTime());
    }
    ASSERT_TRUE(m_pGroup->DeleteFahrplan(u"T"));
  }
}

TEST_F(Apply, HolidaysAndUnknownKinds) {
  m_profil.ProfileKind = CProfil::kHolidays;
  ASSERT_TRUE(m_profil.ApplyTo(m_pTarget));
  EXPECT_TRUE(m_pTarget->HolidayDefault);
  EXPECT_TRUE(m_pTarget->FindSubSchedule(u"Day", TRUE)->HolidayDefault);

  CFahrplan* pOther = Schedule(u"Other");
  CProfil odd(&m_projekt);
  // 9 is not a known kind: applying clears RangeFlag and falls back to the weekday rule, where
  // mask 0x01 gives day 2.
  odd.ProfileKind = 9;
  odd.RangeFlag = 1;
  odd.WeekdayMask = 0x01;
  odd.GetScheduleNames().AddTail(u"Day");
  ASSERT_TRUE(odd.ApplyTo(pOther));
  EXPECT_EQ(odd.RangeFlag, 0);
  EXPECT_TRUE(pOther->IsDefaultDay(2));  // the weekday rule with the mask
  EXPECT_EQ(pOther->GetExecutionDayCount(), 0);
}

TEST_F(Apply, ACopyIsNamedAfterItsSource) {
  m_profil.SetName(u"Night");
  m_profil.ValueA = 3;
  CProfil copy(&m_projekt, m_profil);
  EXPECT_EQ(copy.GetName(), CString(u"Copy 0 of Night"));
  EXPECT_EQ(copy.GetDerivedValue(), 1);
  EXPECT_EQ(copy.ValueA, 0);
  EXPECT_EQ(copy.GetScheduleNames().GetCount(), 1);
  ASSERT_EQ(copy.GetTimes()->GetCount(), 1);
  // The copy has period objects of its own, so a change to one profile's periods does not reach
  // the other's.
  EXPECT_NE(copy.GetTimes()->GetHead(), m_profil.GetTimes()->GetHead());
}

}  // namespace
