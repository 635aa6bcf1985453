// A schedule's day links in the storage's calendar: what it enters when it registers, what a
// weekday default's change enters or removes, and the registration after a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "ScheduleGroupFixture.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/FpmCalendarData.h"
#include "vynor/Fahrplan/ScheduleDayParam.h"

namespace {

using fahrplan_test::kMonday;
using fahrplan_test::kSaturday;
using fahrplan_test::kSunday;

std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
  return out;
}

std::string DayText(const CLTime& date) {
  return std::to_string(date.GetYear()) + "-" + std::to_string(date.GetMonth()) + "-" + std::to_string(date.GetDay());
}

// Each day of the map that holds entries as "date: kind name, …" in the order of the day's
// entries, the days in the order of their dates.
std::vector<std::string> DayTexts(CSyncMapDWORD<CScheduleDayParam>& days) {
  std::vector<std::pair<DWORD, std::string>> keyed;
  for (POSITION pos = days.GetStartPosition(); pos != nullptr;) {
    DWORD key = 0;
    CScheduleDayParam* pDay = nullptr;
    days.GetNextAssoc(pos, key, pDay);
    EXPECT_EQ(key, CSyncMapDWORD2CLTime::DayKey(pDay->GetDate()));
    if (pDay->GetCount() == 0) continue;
    std::string text = DayText(pDay->GetDate()) + ":";
    POSITION entryPos = pDay->GetHeadPosition();
    CScheduleType* pEntry = nullptr;
    while (pDay->GetNextEntry(entryPos, pEntry)) text += " " + std::to_string(pEntry->Link) + " " + Narrow(pEntry->GetScheduleName());
    keyed.emplace_back(key, text);
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> texts;
  for (const auto& entry : keyed) texts.push_back(entry.second);
  return texts;
}

// Group "G" with the schedule "G.P" and its sub-schedule "G.P.C"; the storage's calendar holds
// June 2024.
class Calendar : public fahrplan_test::ScheduleGroupTest {
 protected:
  void SetUp() override {
    ScheduleGroupTest::SetUp();
    m_pChild = Schedule(u"C", u"P");
    CacheJune();
  }

  void CacheJune() {
    m_calendar.ClearCache();
    m_calendar.GetMonths()->SetAt(CFpmCalendarData::MonthKey(kSaturday), new CSyncMapScheduleDayParams(&m_projekt));
  }
  std::vector<std::string> June() {
    CSyncMapScheduleDayParams* pJune = nullptr;
    EXPECT_TRUE(m_calendar.GetMonths()->Lookup(CFpmCalendarData::MonthKey(kSaturday), pJune));
    return DayTexts(*pJune);
  }

  CFpmCalendarData& m_calendar = *m_storage.GetCalendar();
  CFahrplan* m_pChild = nullptr;
};

const std::vector<std::string> kSaturdays = {"2024-6-1: 50 G.P", "2024-6-8: 50 G.P", "2024-6-15: 50 G.P",
                                             "2024-6-22: 50 G.P", "2024-6-29: 50 G.P"};

TEST_F(Calendar, RegisteringEntersDefaultsThenExecutionThenSkippedDaysThenTheSubSchedules) {
  m_pParent->WeekdayDefaults[6] = TRUE;  // Saturday
  m_pParent->WeekdayDefaults[1] = TRUE;  // Monday
  m_pParent->AddExecutionDay(kSaturday);
  m_pParent->AddSkippedDay(kSunday);
  m_pChild->AddSkippedDay(kSaturday);
  m_projekt.SetScheduler(nullptr);
  EXPECT_FALSE(m_pParent->RegisterDayLinks()) << "no storage, no calendar";
  m_projekt.SetScheduler(&m_storage);
  EXPECT_TRUE(June().empty());

  EXPECT_TRUE(m_pParent->RegisterDayLinks());
  // The Saturday default came first: the execution date finds the schedule entered that day.
  EXPECT_EQ(June(), (std::vector<std::string>{"2024-6-1: 50 G.P", "2024-6-3: 50 G.P", "2024-6-8: 50 G.P",
                                              "2024-6-10: 50 G.P", "2024-6-15: 50 G.P 49 G.P.C", "2024-6-16: 49 G.P",
                                              "2024-6-17: 50 G.P", "2024-6-22: 50 G.P", "2024-6-24: 50 G.P",
                                              "2024-6-29: 50 G.P"}));
}

TEST_F(Calendar, AWeekdayDefaultsChangeEntersOrRemovesItsDaysOnlyWithTheCalendarFlag) {
  const CLTime zero(0, -1);
  // A default weekday switched off for one date makes that date a skipped day.
  std::vector<std::string> skipped15 = kSaturdays;
  skipped15[2] = "2024-6-15: 49 G.P";
  const struct {
    const char* pszCase;
    bool bDefaultBefore;
    BOOL bOn;
    BOOL bCalendar;
    const CLTime* pDate;
    bool bDefaultAfter;
    std::vector<std::string> june;
  } cases[] = {
      {"on, no calendar flag", false, TRUE, FALSE, &zero, true, {}},
      {"on", false, TRUE, TRUE, &zero, true, kSaturdays},
      {"on with a date: the default stays", false, TRUE, TRUE, &kSaturday, false, kSaturdays},
      {"off", true, FALSE, TRUE, &zero, false, {}},
      {"off for a date of a default weekday", true, FALSE, TRUE, &kSaturday, true, skipped15},
      {"off for a date of another weekday", false, FALSE, TRUE, &kSaturday, false, {}},
      {"off, no calendar flag", true, FALSE, FALSE, &zero, false, kSaturdays},
  };
  for (const auto& c : cases) {
    CacheJune();
    m_pParent->WeekdayDefaults[6] = c.bDefaultBefore;
    if (c.bDefaultBefore) m_calendar.AddWeekday(7, m_pParent);
    m_pParent->SetDefaultDay(7, c.bOn, c.bCalendar, *c.pDate);
    EXPECT_EQ(m_pParent->IsDefaultDay(7) != FALSE, c.bDefaultAfter) << c.pszCase;
    EXPECT_EQ(June(), c.june) << c.pszCase;
  }
  CacheJune();
  m_projekt.SetScheduler(nullptr);
  m_pParent->SetDefaultDay(7, TRUE, TRUE, zero);
  m_projekt.SetScheduler(&m_storage);
  EXPECT_TRUE(June().empty()) << "no storage, no calendar";
}

TEST_F(Calendar, AMovedScheduleAndAMovedGroupRegisterTheirDayLinksUnderTheNewNames) {
  m_pChild->AddExecutionDay(kSaturday);
  ASSERT_EQ(m_pGroup->DetachFahrplan(u"P.C"), m_pChild);
  ASSERT_TRUE(m_pChild->MoveTo(u"G", u"D", FALSE));
  EXPECT_EQ(June(), (std::vector<std::string>{"2024-6-15: 48 G.D"}));

  CacheJune();
  auto pMoved = std::make_unique<CTechGroup>(&m_projekt);
  pMoved->SetName(u"H");
  auto* pFahrplan = new CFahrplan(&m_projekt, u"H");
  pFahrplan->SetName(u"F", FALSE);
  pFahrplan->WeekdayDefaults[0] = TRUE;
  ASSERT_TRUE(pMoved->AddFahrplan(pFahrplan, CString()));
  ASSERT_TRUE(pMoved->MoveTo(CString(), u"K", FALSE));
  pMoved.release();
  EXPECT_EQ(June(), (std::vector<std::string>{"2024-6-2: 50 K.F", "2024-6-9: 50 K.F", "2024-6-16: 50 K.F",
                                              "2024-6-23: 50 K.F", "2024-6-30: 50 K.F"}));
}

TEST_F(Calendar, TheCacheTakesEntriesOnlyInItsMonthsAndForgetsThemByPathAndGroup) {
  const CLTime july(2024, 7, 6, 0, 0, 0);
  EXPECT_FALSE(m_calendar.AddDate(july, m_pParent, CFpmCalendarData::kSingleDay)) << "July is not cached";
  EXPECT_FALSE(m_calendar.RemoveDate(july, u"G.P"));
  EXPECT_TRUE(m_calendar.AddDate(kSaturday, m_pParent, CFpmCalendarData::kSingleDay));
  EXPECT_FALSE(m_calendar.AddDate(kSaturday, m_pParent, CFpmCalendarData::kSkippedDay)) << "one entry a day";
  EXPECT_TRUE(m_calendar.AddDate(kSaturday, m_pChild, CFpmCalendarData::kSkippedDay));
  EXPECT_TRUE(m_calendar.AddDate(kSunday, m_pChild, CFpmCalendarData::kSkippedDay));
  EXPECT_FALSE(m_calendar.RemoveDate(kMonday, u"G.P")) << "no such day";
  EXPECT_EQ(June(), (std::vector<std::string>{"2024-6-15: 48 G.P 49 G.P.C", "2024-6-16: 49 G.P.C"}));

  EXPECT_TRUE(m_calendar.ForgetPathsContaining(u"P.C"));
  EXPECT_EQ(June(), (std::vector<std::string>{"2024-6-15: 48 G.P"}));
  EXPECT_TRUE(m_calendar.ForgetGroup(u"g")) << "the group name is compared with case";
  EXPECT_EQ(June().size(), 1u);
  EXPECT_TRUE(m_calendar.ForgetGroup(u"G"));
  EXPECT_TRUE(June().empty());

  EXPECT_FALSE(m_calendar.Reset(FALSE));
  EXPECT_EQ(m_calendar.GetMonths()->GetCount(), 1);
  EXPECT_TRUE(m_calendar.Reset(TRUE));
  EXPECT_TRUE(m_calendar.GetMonths()->IsEmpty());
  EXPECT_EQ(m_calendar.GetGroupNames().GetCount(), 1);
  EXPECT_EQ(m_calendar.GetGroupNames().GetHead(), CString(u"G"));
  EXPECT_FALSE(m_calendar.AddDate(kSaturday, m_pParent, CFpmCalendarData::kSingleDay));
  EXPECT_TRUE(m_calendar.AddWeekday(7, m_pParent));
  EXPECT_FALSE(m_calendar.RemoveWeekday(7, u"G.P")) << "nothing to remove";

  CFpmCalendarData plain;
  EXPECT_EQ(plain.GetMonths(), nullptr);
  EXPECT_FALSE(plain.AddDate(kSaturday, m_pParent, CFpmCalendarData::kSingleDay));
  EXPECT_TRUE(plain.AddWeekday(7, m_pParent));
}

TEST(FpmCalendarData, TheRecordIsItsVersionTheTimeAndTheValueFromVersionTwo) {
  CFpmCalendarData calendar;
  calendar.Created = CLTime(0x01020304, 0);
  calendar.Value = 0x0A0B0C0D;
  const Bytes bytes = archive_bytes::Lay().w(2).b(0).b(0).dw(0x01020304).dw(0x0A0B0C0D);
  EXPECT_EQ(Stored([&](CArchive& ar) { calendar.Serialize(ar); }), bytes);

  CFpmCalendarData read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.Created.GetTime(), 0x01020304);
  EXPECT_EQ(read.Value, 0x0A0B0C0Du);

  CFpmCalendarData old;
  Loaded(archive_bytes::Lay().w(1).b(0).b(0).dw(0x05060708), [&](CArchive& ar) { old.Serialize(ar); });
  EXPECT_EQ(old.Created.GetTime(), 0x05060708);
  EXPECT_EQ(old.Value, 0u);
  ExpectArchiveException([&] { Loaded(archive_bytes::Lay().w(2).b(0).b(0).dw(1), [&](CArchive& ar) { old.Serialize(ar); }); });
}

TEST_F(Calendar, ADayMapGetsEveryLinkedDayOfTheRangeFromTheScheduleAndItsSubSchedules) {
  m_pParent->WeekdayDefaults[6] = TRUE;  // Saturday
  m_pParent->WeekdayDefaults[0] = TRUE;  // Sunday
  m_pParent->AddSkippedDay(kSunday);
  m_pParent->AddExecutionDay(kMonday);
  m_pChild->WeekdayDefaults[1] = TRUE;  // Monday
  CFPMFilter filter(&m_projekt);
  const struct {
    const char* pszCase;
    CLTime from;
    CLTime till;
    const char16_t* pszPattern;
    BOOL bResult;
    std::vector<std::string> days;
  } cases[] = {
      {"three days, from a time after midnight", CLTime(2024, 6, 15, 10, 0, 0), kMonday, u"*", TRUE,
       {"2024-6-15: 50 G.P", "2024-6-16: 49 G.P", "2024-6-17: 48 G.P 50 G.P.C"}},
      {"one day", kSunday, CLTime(2024, 6, 16, 23, 0, 0), u"*", TRUE, {"2024-6-16: 49 G.P"}},
      {"the end before the start", kMonday, kSaturday, u"*", FALSE, {}},
      {"a filter that accepts neither", kMonday, kMonday, u"Q", FALSE, {}},
      {"the parent accepted through its sub-schedule", kMonday, kMonday, u"*C", TRUE, {"2024-6-17: 48 G.P 50 G.P.C"}},
  };
  for (const auto& c : cases) {
    filter.IsActive = TRUE;
    filter.Schedule = c.pszPattern;
    CScheduleDayMap days;
    EXPECT_EQ(m_pParent->FillCalendar(c.from, c.till, days, filter), c.bResult) << c.pszCase;
    EXPECT_EQ(DayTexts(days), c.days) << c.pszCase;
  }
  CScheduleDayMap days;
  filter.Schedule = u"*";
  EXPECT_TRUE(m_pGroup->CollectScheduleDays(kSaturday, kSaturday, days, filter));
  EXPECT_EQ(DayTexts(days), (std::vector<std::string>{"2024-6-15: 50 G.P"}));
}

}  // namespace
