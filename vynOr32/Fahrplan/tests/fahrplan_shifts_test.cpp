// Shifts of a time model and breaks of a shift as the screens edit them: automation dates,
// the reference-day rule, the time checks against the cycle, the shift and the other spans,
// walking, renaming, deleting, identifiers, the dialog exchange, and a model's day link.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Fahrplan/TimeModel.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr LONGLONG h = 3600;
// 5 March 2024 as an automation date (days since 30 December 1899).
constexpr DATE kMarch5 = 45356.0;

DATE DayTime(LONGLONG seconds) { return kMarch5 + static_cast<double>(seconds) / 86400.0; }

TEST(FpmSpans, AutomationDatesBecomeLocalTimesRoundedToTheSecond) {
  struct Fall {
    DATE date;
    int nYear, nMonth, nDay, nHour, nMin, nSec;
  };
  const Fall faelle[] = {
      {0.5, 1899, 12, 30, 12, 0, 0},
      {kMarch5, 2024, 3, 5, 0, 0, 0},
      {kMarch5 + 8.0 / 24, 2024, 3, 5, 8, 0, 0},
      {kMarch5 + (10.0 + 0.5) / 86400, 2024, 3, 5, 0, 0, 11},  // half a second rounds up
      {kMarch5 + (10.0 + 0.49) / 86400, 2024, 3, 5, 0, 0, 10},
      {kMarch5 - 65 + 23.0 / 24, 2023, 12, 31, 23, 0, 0},
      {-1.25, 1899, 12, 29, 6, 0, 0},  // before day 0: the whole day, the fraction's time
      {-0.75, 1899, 12, 30, 18, 0, 0},
      {-657434.0, 100, 1, 1, 0, 0, 0},
  };
  for (const Fall& fall : faelle) {
    CFPUhrzeitBase time;
    EXPECT_TRUE(time.SetDate(fall.date));
    EXPECT_EQ(time.Time, CLTime(fall.nYear, fall.nMonth, fall.nDay, fall.nHour, fall.nMin, fall.nSec)) << fall.date;
  }
}

TEST(FpmSpans, ADateThatIsNoNumberOrOutOfRangeIsRefused) {
  const CLTime before(2024, 3, 5, 8, 0, 0);
  for (DATE date : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -657435.0, 2958466.0}) {
    CFPUhrzeitBase time;
    time.Time = before;
    EXPECT_FALSE(time.SetDate(date)) << date;
    EXPECT_EQ(time.Time, before) << date;
  }
}

TEST(FpmSpans, TimesBeforeTheCycleStartLieOnTheFollowingReferenceDay) {
  CMODUhrzeit pause;
  const DWORD dwCycleStart = 22 * h;
  ASSERT_TRUE(pause.SetStartTime(DayTime(2 * h), dwCycleStart));
  EXPECT_EQ(pause.GetStart().GetTime(), 93600);
  ASSERT_TRUE(pause.SetStartTime(DayTime(23 * h), dwCycleStart));
  EXPECT_EQ(pause.GetStart().GetTime(), 82800);
  ASSERT_TRUE(pause.SetEndTime(DayTime(22 * h), dwCycleStart));
  EXPECT_EQ(pause.GetEnd().GetTime(), 22 * h);
  EXPECT_TRUE(pause.SetRemark(u"coffee"));
  EXPECT_EQ(pause.GetRemark(), CString(u"coffee"));
}

// The group Line1 with the model Night: the shift "Shift 1" from 06:00 to 14:00 with its
// breaks 10:00-10:05 and 10:10-10:15.
class Shifts : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_pGroup = new CTechGroup(&m_projekt);
    m_pGroup->SetName(u"Line1");
    ASSERT_TRUE(m_storage.AddTechGroup(m_pGroup));
    m_pModel = new CTimeModel(&m_projekt, u"Line1");
    m_pModel->SetName(u"Night");
    ASSERT_TRUE(m_pGroup->AddTimeModel(m_pModel));
    m_pShift = m_pModel->CreateShift();
    ASSERT_NE(m_pShift, nullptr);
    m_pShift->SetTime(CLTime(6 * h, -1));
    m_pShift->SetEnd(CLTime(14 * h, -1));
    m_pFirst = m_pShift->CreateBreak();
    m_pSecond = m_pShift->CreateBreak();
    ASSERT_NE(m_pSecond, nullptr);
  }
  void TearDown() override { m_projekt.SetScheduler(nullptr); }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmBaseStorage m_storage{&m_projekt};
  CTechGroup* m_pGroup = nullptr;
  CTimeModel* m_pModel = nullptr;
  CSchicht* m_pShift = nullptr;
  CMODUhrzeit* m_pFirst = nullptr;
  CMODUhrzeit* m_pSecond = nullptr;
};

TEST_F(Shifts, BreakTimesStayInsideTheShiftAndOutsideTheOtherBreaks) {
  const CString order = u"The end time must be higher than the start time. Please change the times!";
  const CString overlap = u"The offset exceeds the limits ( < 1440 minutes ). Please change the offset!";
  const CString outside = u"Break is not in defined Shift (06:00:00 - 14:00:00). Please correct break definition!";
  struct Fall {
    const char* pszCase;
    bool bStart;
    LONGLONG time;
    bool bFirst;
    bool bValid;
    const CString* pMessage;
  };
  // bFirst: the time is for the first break (10:00-10:05), else for the second (10:10-10:15).
  const Fall faelle[] = {
      {"start before the own end", true, 10 * h + 720, false, true, nullptr},
      {"start at the own end", true, 10 * h + 900, false, false, &order},
      {"start at the other's end", true, 10 * h + 300, false, false, &overlap},
      {"start at the other's start", true, 10 * h, false, false, &overlap},
      {"start after the other", true, 10 * h + 301, false, true, nullptr},
      {"end before the own start", false, 9 * h, true, false, &order},
      {"end inside the other", false, 10 * h + 720, true, false, &overlap},
      {"end between both", false, 10 * h + 480, true, true, nullptr},
      {"end at the shift's end", false, 14 * h, false, true, nullptr},
      {"end after the shift", false, 14 * h + 1, false, false, &outside},
      {"start before the shift", true, 5 * h, true, false, &outside},
  };
  for (const Fall& fall : faelle) {
    const DWORD dwId = (fall.bFirst ? m_pFirst : m_pSecond)->Id;
    CString message;
    const BOOL bValid = fall.bStart ? m_pShift->ValidateBreakStart(DayTime(fall.time), dwId, message)
                                    : m_pShift->ValidateBreakEnd(DayTime(fall.time), dwId, message);
    EXPECT_EQ(bValid != FALSE, fall.bValid) << fall.pszCase;
    EXPECT_EQ(message, fall.pMessage != nullptr ? *fall.pMessage : CString()) << fall.pszCase;
  }
}

TEST_F(Shifts, ABreakTimeOutsideTheGroupsCycleNamesShiftModelAndGroup) {
  m_pGroup->SetCycleStart(7 * h);
  m_pGroup->SetCycleEnd(13 * h);
  CString message;
  EXPECT_FALSE(m_pShift->CheckBreakStart(CLTime(6 * h + 1800, -1), m_pFirst->Id, message));
  EXPECT_EQ(message, CString(u"A time of the shift 'Shift 1' in the time model 'Night' is outside of 'Time of the "
                             u"begin' of the equipment 'Line1'"));
  message.Empty();
  EXPECT_FALSE(m_pShift->CheckBreakEnd(CLTime(13 * h + 1, -1), m_pSecond->Id, message));
  EXPECT_NE(message.Find(u"'Time of the end'"), -1);
  message.Empty();
  EXPECT_TRUE(m_pShift->CheckBreakStart(CLTime(7 * h, -1), m_pFirst->Id, message));
  EXPECT_TRUE(m_pShift->CheckBreakEnd(CLTime(13 * h, -1), m_pSecond->Id, message));
  EXPECT_TRUE(message.IsEmpty());
}

TEST_F(Shifts, ShiftTimesStayInTheCycleAndOutsideTheOtherShifts) {
  // A cycle across midnight: 22:00 to 06:00 on the following reference day.
  m_pGroup->SetCycleStart(22 * h);
  m_pGroup->SetCycleEnd(30 * h);
  m_pShift->SetTime(CLTime(22 * h, -1));
  m_pShift->SetEnd(CLTime(26 * h, -1));
  CSchicht* pLate = m_pModel->CreateShift();
  ASSERT_NE(pLate, nullptr);
  EXPECT_EQ(pLate->GetStart().GetTime(), 26 * h + 300);
  const CString overlap = u"The offset exceeds the limits ( < 1440 minutes ). Please change the offset!";
  struct Fall {
    const char* pszCase;
    bool bStart;
    LONGLONG time;
    bool bValid;
    const char16_t* pszBegin;
  };
  const Fall faelle[] = {
      {"after midnight inside the own shift", true, 1 * h, true, nullptr},
      {"after midnight at the own end", true, 2 * h, false, u"The end time"},
      {"at the other's start", false, 2 * h + 300, false, u"The offset"},
      {"before the cycle", true, 21 * h, false, u"Line1.Night: Shift is not in defined cycle (22:00:00 - 06:00:00)"},
      {"the cycle's end", false, 6 * h, false, u"The offset"},  // the second shift reaches it
      {"end before the own start", false, 22 * h, false, u"The end time"},
  };
  for (const Fall& fall : faelle) {
    CString message;
    const DWORD dwId = m_pShift->Id;
    const BOOL bValid = fall.bStart ? m_pModel->ValidateShiftStart(DayTime(fall.time), dwId, message)
                                    : m_pModel->ValidateShiftEnd(DayTime(fall.time), dwId, message);
    EXPECT_EQ(bValid != FALSE, fall.bValid) << fall.pszCase;
    if (fall.pszBegin != nullptr) {
      EXPECT_EQ(message.Find(fall.pszBegin), 0) << fall.pszCase;
    }
  }
  CString message;
  EXPECT_FALSE(m_pModel->CheckShiftStart(CLTime(m_pShift->GetEnd().GetTime(), -1), pLate->Id, message));
  EXPECT_EQ(message, overlap);
  CTimeModel orphan(&m_projekt, u"Nowhere");
  CLTime time(2 * h, -1);
  message.Empty();
  EXPECT_FALSE(orphan.CheckInCycle(time, message));
  EXPECT_TRUE(message.IsEmpty());
}

TEST_F(Shifts, BreaksAreWalkedNamedFoundAndDeleted) {
  CStringList names;
  ASSERT_TRUE(m_pShift->GetBreakNames(names));
  ASSERT_EQ(names.GetCount(), 2);
  EXPECT_EQ(names.GetHead(), CString(u"Break 1"));
  EXPECT_EQ(names.GetTail(), CString(u"Break 2"));

  POSITION pos = nullptr;
  DWORD dwId = 7;
  CMODUhrzeit* pBreak = nullptr;
  ASSERT_TRUE(m_pShift->GetFirstBreak(pos, dwId, pBreak));
  EXPECT_EQ(pBreak, m_pFirst);
  EXPECT_EQ(dwId, m_pFirst->Id);
  ASSERT_TRUE(m_pShift->GetNextBreak(pos, dwId, pBreak));
  EXPECT_EQ(pBreak, m_pSecond);
  EXPECT_EQ(pos, nullptr);
  EXPECT_FALSE(m_pShift->GetNextBreak(pos, dwId, pBreak));
  EXPECT_EQ(dwId, 0u);
  EXPECT_EQ(pBreak, nullptr);

  EXPECT_TRUE(m_pShift->IsBreakNameFree(u"Lunch", m_pFirst->Id));
  EXPECT_TRUE(m_pShift->IsBreakNameFree(u"Break 1", m_pFirst->Id));
  EXPECT_FALSE(m_pShift->IsBreakNameFree(u"Break 1", m_pSecond->Id));
  EXPECT_TRUE(m_pShift->IsInBreak(CLTime(10 * h, -1), CLTime(10 * h + 300, -1), m_pFirst->Id));
  EXPECT_FALSE(m_pShift->IsInBreak(CLTime(10 * h, -1), CLTime(10 * h + 301, -1), m_pFirst->Id));
  EXPECT_FALSE(m_pShift->IsInBreak(CLTime(10 * h, -1), CLTime(10 * h, -1), 999));
  // Times of day: a break on the following reference day holds the morning's times.
  EXPECT_TRUE(m_pShift->IsInBreak(CLTime(86400 * 3 + 10 * h + 60, -1), CLTime(10 * h + 120, -1), m_pFirst->Id));

  const DWORD dwSecond = m_pSecond->Id;
  EXPECT_FALSE(m_pShift->DeleteBreak(u"Lunch"));
  EXPECT_TRUE(m_pShift->DeleteBreak(u"Break 1"));
  EXPECT_FALSE(m_pShift->DeleteBreakById(0xABCD));
  EXPECT_TRUE(m_pShift->DeleteBreakById(dwSecond));
  EXPECT_EQ(m_pShift->GetBreakCount(), 0);
  EXPECT_EQ(m_pShift->GetFirstBreakPosition(), nullptr);
  names.RemoveAll();
  EXPECT_FALSE(m_pShift->GetBreakNames(names));
  EXPECT_FALSE(m_pShift->GetFirstBreak(pos, dwId, pBreak));
}

TEST_F(Shifts, ShiftsAreWalkedRenamedCountedAndDeleted) {
  CSchicht* pSecond = m_pModel->CreateShift();
  ASSERT_NE(pSecond, nullptr);
  CStringList names;
  ASSERT_TRUE(m_pModel->GetShiftNames(names));
  EXPECT_EQ(names.GetCount(), 2);
  EXPECT_EQ(m_pModel->CountShiftEntries(), 4);  // two shifts, two breaks
  EXPECT_EQ(m_pModel->FindShiftByGuid(pSecond->Guid), pSecond);
  EXPECT_EQ(m_pModel->FindShiftById(m_pShift->Id), m_pShift);

  POSITION pos = nullptr;
  DWORD dwId = 0;
  CSchicht* pShift = nullptr;
  ASSERT_TRUE(m_pModel->GetLastShift(pos, dwId, pShift));
  EXPECT_EQ(pShift, pSecond);
  EXPECT_NE(pos, nullptr);
  ASSERT_TRUE(m_pModel->GetFirstShift(pos, dwId, pShift));
  EXPECT_EQ(pShift, m_pShift);
  EXPECT_EQ(dwId, m_pShift->Id);

  EXPECT_FALSE(m_pModel->RenameShift(u"Shift 1", u"Shift 2"));  // taken
  EXPECT_FALSE(m_pModel->RenameShift(u"Shift 9", u"Late"));     // no such shift
  EXPECT_EQ(m_pModel->FindShift(u"Late"), nullptr);
  EXPECT_TRUE(m_pModel->RenameShift(u"Shift 2", u"Late"));
  EXPECT_EQ(m_pModel->FindShift(u"Late"), pSecond);
  EXPECT_FALSE(m_pModel->IsShiftNameFree(u"Late", m_pShift->Id));
  EXPECT_TRUE(m_pModel->IsShiftNameFree(u"Late", pSecond->Id));

  EXPECT_TRUE(m_pModel->DeleteShift(u"Late"));
  EXPECT_FALSE(m_pModel->DeleteShift(u"Late"));
  EXPECT_TRUE(m_pModel->DeleteShiftById(m_pShift->Id));
  EXPECT_TRUE(m_pModel->IsShiftListEmpty());
  EXPECT_FALSE(m_pModel->GetLastShift(pos, dwId, pShift));
  EXPECT_EQ(pShift, nullptr);
}

TEST_F(Shifts, NewAndReplacedIdentifiersReachEveryBreak) {
  m_pFirst->Id = 0x8000;  // temporary
  m_pSecond->Id = 0x7FFF;
  m_pShift->Id = 0x9001;
  ASSERT_TRUE(m_pModel->ReplaceTemporaryIds(m_storage));
  EXPECT_LT(m_pShift->Id, 0x8000u);
  EXPECT_LT(m_pFirst->Id, 0x8000u);
  EXPECT_NE(m_pFirst->Id, m_pShift->Id);
  EXPECT_EQ(m_pSecond->Id, 0x7FFFu);
  EXPECT_EQ(m_pFirst->GetOwner(), m_pShift);
  EXPECT_EQ(m_pShift->GetTimeModel(), m_pModel);

  const DWORD dwBefore = m_pFirst->Id;
  const DWORD dwShift = m_pShift->NewId();
  EXPECT_EQ(dwShift, m_pShift->Id);
  EXPECT_GT(m_pFirst->Id, dwBefore);
  EXPECT_GT(m_pSecond->Id, m_pFirst->Id);
}

TEST_F(Shifts, TheDialogExchangesNameTimesAndRemarkAndCopiesTakeThem) {
  m_pFirst->SetRemark(u"tea");
  CMODUhrzeitDlgData data;
  ASSERT_TRUE(m_pFirst->Exchange(data, TRUE));
  EXPECT_EQ(data.Name, CString(u"Break 1"));
  EXPECT_EQ(data.Remark, CString(u"tea"));
  EXPECT_EQ(CLTime(data.End) - CLTime(data.Start), CTimeSpan(300));
  data.Name = u"Lunch";
  data.End = CLTime(11 * h, -1).GetCTime();
  ASSERT_TRUE(m_pSecond->Exchange(data, FALSE));
  EXPECT_EQ(m_pSecond->GetName(), CString(u"Lunch"));
  EXPECT_EQ(m_pSecond->GetStart(), m_pFirst->GetStart());
  EXPECT_EQ(m_pSecond->GetEnd().GetTime(), 11 * h);

  CSchicht other(&m_projekt);
  EXPECT_FALSE(other.CopyTimes(nullptr));
  ASSERT_TRUE(other.CopyTimes(m_pSecond));
  EXPECT_EQ(other.GetName(), CString(u"Lunch"));
  EXPECT_EQ(other.GetEnd().GetTime(), 11 * h);
  EXPECT_EQ(other.GetRemark(), CString(u"tea"));
  EXPECT_EQ(other.GetBreakCount(), 0);
}

TEST_F(Shifts, AModelTellsHowADateIsLinkedWithIt) {
  auto* pDay = new CTimeModel(&m_projekt, u"Line1");
  pDay->SetName(u"Day");
  ASSERT_TRUE(m_pGroup->AddTimeModel(pDay));
  m_pGroup->SetWeekdayModel(1, u"Night");  // Sundays
  const CLTime tuesday(2024, 3, 5, 0, 0, 0);
  m_pGroup->GetDayCalendar().SetAt(static_cast<DWORD>(tuesday.GetTime()), new CString(u"Day"));
  const CLTime wednesday(2024, 3, 6, 0, 0, 0);
  m_pGroup->GetDayCalendar().SetAt(static_cast<DWORD>(wednesday.GetTime()), new CString(u"Night"));
  struct Fall {
    DATE date;
    WORD wLink;
  };
  const Fall faelle[] = {
      {kMarch5 + 0.5, CFahrplan::kLinkUnused},      // the day of another model
      {kMarch5 + 1.5, CFahrplan::kLinkExecute},     // assigned
      {kMarch5 + 5.5, CFahrplan::kLinkDefaultDay},  // Sunday 10 March by default
      {kMarch5 + 2.5, CFahrplan::kLinkUnused},      // Thursday: no model
      {std::nan(""), CFahrplan::kLinkUnused},       // no date
  };
  for (const Fall& fall : faelle) EXPECT_EQ(m_pModel->IsOnDay(fall.date), fall.wLink) << fall.date;
  CTimeModel alone(nullptr, u"Line1");
  EXPECT_EQ(alone.IsOnDay(kMarch5), CFahrplan::kLinkUnused);
}

// Tuesday 5 March runs the model Night: "Shift 1" 06:00-14:00, a second shift 14:05-22:00 and a
// night shift 22:05-05:00 past midnight; Thursday runs no model.
TEST_F(Shifts, TheShiftIndexNumbersTheShiftsOfTheModelsThatApplyOnTheDay) {
  m_pGroup->SetWeekdayModel(3, u"Night");
  const auto addShift = [this](LONGLONG start, LONGLONG end) {
    CSchicht* pShift = m_pModel->CreateShift();
    ASSERT_NE(pShift, nullptr);
    pShift->SetTime(CLTime(start, -1));
    pShift->SetEnd(CLTime(end, -1));
  };
  addShift(14 * h + 300, 22 * h);
  addShift(22 * h + 300, 29 * h);
  struct Fall {
    const char* pszCase;
    CLTime time;
    int nIndex;  // -1: left as it was
  };
  const Fall faelle[] = {
      {"before the first shift, after the night shift", CLTime(2024, 3, 5, 5, 59, 59), -1},
      {"at the first shift's start", CLTime(2024, 3, 5, 6, 0, 0), 1},
      {"at the first shift's end", CLTime(2024, 3, 5, 14, 0, 0), 1},
      {"between two shifts", CLTime(2024, 3, 5, 14, 2, 0), -1},
      {"in the second", CLTime(2024, 3, 5, 15, 0, 0), 2},
      {"in the night shift before midnight", CLTime(2024, 3, 5, 23, 0, 0), 3},
      {"in the night shift after midnight", CLTime(2024, 3, 5, 2, 0, 0), 3},
      {"on a day without model", CLTime(2024, 3, 7, 8, 0, 0), -1},
  };
  for (const Fall& fall : faelle) {
    int nIndex = -1;
    m_storage.FindShiftIndex(fall.time, nIndex);
    EXPECT_EQ(nIndex, fall.nIndex) << fall.pszCase;
  }
}

TEST_F(Shifts, ABreakComesOffTheDurationOnlyWhereItLiesInTheSpanAndNeverBelowZero) {
  const auto pause = [](LONGLONG start, LONGLONG end) {
    auto pBreak = std::make_unique<CMODUhrzeit>();
    pBreak->SetTime(CLTime(start, -1));
    pBreak->SetEnd(CLTime(end, -1));
    return pBreak;
  };
  const auto coffee = pause(10 * h, 10 * h + 300);
  const auto night = pause(23 * h, 25 * h);  // 23:00-01:00
  struct Fall {
    const char* pszCase;
    const CMODUhrzeit* pBreak;
    LONGLONG from, till;  // times of day
    LONG lBefore, lAfter;
  };
  const Fall faelle[] = {
      {"whole break inside", coffee.get(), 9 * h, 11 * h, 7200, 6900},
      {"span begins in the break", coffee.get(), 10 * h + 120, 11 * h, 3480, 3300},
      {"span ends in the break", coffee.get(), 9 * h, 10 * h + 60, 3660, 3600},
      {"break covers the span", coffee.get(), 10 * h + 60, 10 * h + 240, 180, 0},
      {"break outside", coffee.get(), 11 * h, 12 * h, 3600, 3600},
      {"more break than duration", coffee.get(), 9 * h, 11 * h, 100, 0},
      {"break past midnight, span after it", night.get(), 0 * h + 1800, 2 * h, 5400, 3600},
      {"span past midnight", night.get(), 22 * h, 0 * h + 1800, 9000, 3600},
  };
  for (const Fall& fall : faelle) {
    CFpmShiftSpan span;
    span.Duration = fall.lBefore;
    m_storage.SubtractBreak(*fall.pBreak, CLTime(2024, 3, 5, 0, 0, 0) + CTimeSpan(fall.from),
                            CLTime(2024, 3, 5, 0, 0, 0) + CTimeSpan(fall.till), span);
    EXPECT_EQ(span.Duration, fall.lAfter) << fall.pszCase;
  }
}

TEST_F(Shifts, TheShiftAndItsBreaksGiveTheIndexAndTheDurationLessTheBreaks) {
  m_pGroup->SetWeekdayModel(3, u"Night");
  CFpmShiftSpan span;
  span.End = CLTime(2024, 3, 5, 12, 0, 0);
  span.Duration = 4 * 3600;
  m_storage.FindShiftAndBreaks(CLTime(2024, 3, 5, 8, 0, 0), span);
  EXPECT_EQ(span.Index, 1);
  EXPECT_EQ(span.Duration, 4 * 3600 - 2 * 300);

  CFpmShiftSpan thursday;
  thursday.End = CLTime(2024, 3, 7, 12, 0, 0);
  thursday.Duration = 4 * 3600;
  m_storage.FindShiftAndBreaks(CLTime(2024, 3, 7, 8, 0, 0), thursday);
  EXPECT_EQ(thursday.Index, 0);
  EXPECT_EQ(thursday.Duration, 4 * 3600);
}

}  // namespace
