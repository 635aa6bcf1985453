// A schedule's day links in the storage's calendar: what it enters when it registers, what a
// weekday default's change enters or removes, and the registration after a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScheduleGroupFixture.h"
#include "vynor/Fahrplan/FPMFilter.h"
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

// Writes down every call as a line of text.
class RecordingCalendar : public CFpmCalendarData {
 public:
  BOOL AddDayLink(const CLTime& date, CFahrplan* pFahrplan, WORD wLink) override {
    calls.push_back("day " + DayText(date) + " " + std::to_string(wLink) + " " + Narrow(pFahrplan->GetFullName()));
    return TRUE;
  }
  void RemoveDayLink(const CLTime& date, const CString& strFullName) override {
    calls.push_back("remove day " + DayText(date) + " " + Narrow(strFullName));
  }
  void AddWeekdayLinks(int nWeekday, CFahrplan* pFahrplan) override {
    calls.push_back("weekday " + std::to_string(nWeekday) + " " + Narrow(pFahrplan->GetFullName()));
  }
  void RemoveWeekdayLinks(int nWeekday, const CString& strFullName) override {
    calls.push_back("remove weekday " + std::to_string(nWeekday) + " " + Narrow(strFullName));
  }
  std::vector<std::string> calls;
};

// Group "G" with the schedule "G.P" and its sub-schedule "G.P.C".
class Calendar : public fahrplan_test::ScheduleGroupTest {
 protected:
  void SetUp() override {
    ScheduleGroupTest::SetUp();
    m_pChild = Schedule(u"C", u"P");
  }

  RecordingCalendar m_calendar;
  CFahrplan* m_pChild = nullptr;
};

TEST_F(Calendar, RegisteringEntersDefaultsThenExecutionThenSkippedDaysThenTheSubSchedules) {
  m_pParent->WeekdayDefaults[6] = TRUE;  // Saturday
  m_pParent->WeekdayDefaults[1] = TRUE;  // Monday
  m_pParent->AddExecutionDay(kSaturday);
  m_pParent->AddSkippedDay(kSunday);
  m_pChild->AddSkippedDay(kSaturday);
  EXPECT_FALSE(m_pParent->RegisterDayLinks()) << "no calendar";
  EXPECT_TRUE(m_calendar.calls.empty());

  m_storage.SetCalendar(&m_calendar);
  EXPECT_TRUE(m_pParent->RegisterDayLinks());
  EXPECT_EQ(m_calendar.calls, (std::vector<std::string>{"weekday 2 G.P", "weekday 7 G.P", "day 2024-6-15 48 G.P",
                                                        "day 2024-6-16 49 G.P", "day 2024-6-15 49 G.P.C"}));
  m_storage.SetCalendar(nullptr);
}

TEST_F(Calendar, AWeekdayDefaultsChangeEntersOrRemovesItsDaysOnlyWithTheCalendarFlag) {
  const CLTime zero(0, -1);
  const struct {
    const char* pszCase;
    bool bDefaultBefore;
    BOOL bOn;
    BOOL bCalendar;
    const CLTime* pDate;
    bool bDefaultAfter;
    std::vector<std::string> calls;
  } cases[] = {
      {"on, no calendar flag", false, TRUE, FALSE, &zero, true, {}},
      {"on", false, TRUE, TRUE, &zero, true, {"weekday 7 G.P"}},
      {"on with a date: the default stays", false, TRUE, TRUE, &kSaturday, false, {"weekday 7 G.P"}},
      {"off", true, FALSE, TRUE, &zero, false, {"remove weekday 7 G.P"}},
      {"off for a date of a default weekday", true, FALSE, TRUE, &kSaturday, true, {"remove day 2024-6-15 G.P"}},
      {"off for a date of another weekday", false, FALSE, TRUE, &kSaturday, false, {"remove weekday 7 G.P"}},
      {"off, no calendar flag", true, FALSE, FALSE, &zero, false, {}},
  };
  m_storage.SetCalendar(&m_calendar);
  for (const auto& c : cases) {
    m_calendar.calls.clear();
    m_pParent->WeekdayDefaults[6] = c.bDefaultBefore;
    m_pParent->SetDefaultDay(7, c.bOn, c.bCalendar, *c.pDate);
    EXPECT_EQ(m_pParent->IsDefaultDay(7) != FALSE, c.bDefaultAfter) << c.pszCase;
    EXPECT_EQ(m_calendar.calls, c.calls) << c.pszCase;
  }
  m_storage.SetCalendar(nullptr);
  m_calendar.calls.clear();
  m_pParent->SetDefaultDay(7, TRUE, TRUE, zero);
  EXPECT_TRUE(m_calendar.calls.empty()) << "a storage without calendar";
}

TEST_F(Calendar, AMovedScheduleAndAMovedGroupRegisterTheirDayLinksUnderTheNewNames) {
  m_storage.SetCalendar(&m_calendar);
  m_pChild->AddExecutionDay(kSaturday);
  ASSERT_EQ(m_pGroup->DetachFahrplan(u"P.C"), m_pChild);
  ASSERT_TRUE(m_pChild->MoveTo(u"G", u"D", FALSE));
  EXPECT_EQ(m_calendar.calls, (std::vector<std::string>{"day 2024-6-15 48 G.D"}));

  m_calendar.calls.clear();
  auto pMoved = std::make_unique<CTechGroup>(&m_projekt);
  pMoved->SetName(u"H");
  auto* pFahrplan = new CFahrplan(&m_projekt, u"H");
  pFahrplan->SetName(u"F", FALSE);
  pFahrplan->WeekdayDefaults[0] = TRUE;
  ASSERT_TRUE(pMoved->AddFahrplan(pFahrplan, CString()));
  ASSERT_TRUE(pMoved->MoveTo(CString(), u"K", FALSE));
  pMoved.release();
  EXPECT_EQ(m_calendar.calls, (std::vector<std::string>{"weekday 1 K.F"}));
  m_storage.SetCalendar(nullptr);
}

// Each day of the map as "date: link name, …" in the order of the day's entries.
std::vector<std::string> DayTexts(CScheduleDayMap& days) {
  std::vector<std::string> texts;
  for (POSITION pos = days.GetStartPosition(); pos != nullptr;) {
    DWORD key = 0;
    CScheduleDayParam* pDay = nullptr;
    days.GetNextAssoc(pos, key, pDay);
    EXPECT_EQ(key, CSyncMapDWORD2CLTime::DayKey(pDay->GetDate()));
    std::string text = DayText(pDay->GetDate()) + ":";
    POSITION entryPos = pDay->GetHeadPosition();
    CScheduleType* pEntry = nullptr;
    while (pDay->GetNextEntry(entryPos, pEntry)) text += " " + std::to_string(pEntry->Link) + " " + Narrow(pEntry->GetScheduleName());
    texts.push_back(text);
  }
  std::sort(texts.begin(), texts.end());
  return texts;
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
