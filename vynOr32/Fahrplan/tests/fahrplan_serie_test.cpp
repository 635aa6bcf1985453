// The series of days: the pattern panels' proposed ends and dates, the series dialog on its
// template, and "Create special schedule" with its overlap refusal and its registrations, also
// from the scheduler screen's week table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Sollwert/tests/DialogScript.h"
#include "FpmDialogTesting.h"
#include "ScheduleGroupFixture.h"
#include "WeekTableFixture.h"
#include "platform/ui.h"
#include "qvtools/QV_Progress.h"
#include "vynor/Fahrplan/FpmSerie.h"
#include "vynor/Fahrplan/FpmSync.h"

using fahrplan_test::AnswerBox;
using fahrplan_test::ScheduleGroupTest;
using fahrplan_test::Shown;
using fahrplan_test::TopWindowWith;
using sollwert_test::Script;

namespace {

std::string Text(const CLTime& time) { return vyn::Utf16ToUtf8(time.Format(u"%Y-%m-%d %H:%M").GetString()); }

std::vector<std::string> Texts(const CUserEvTriggerList& dates) {
  std::vector<std::string> texts;
  for (POSITION pos = dates.GetHeadPosition(); pos != nullptr; dates.GetNext(pos)) {
    texts.push_back(Text(*dates.GetTimeAt(pos)));
  }
  return texts;
}

void Click(CWnd& dialog, int nId) {
  HWND hButton = ::GetDlgItem(dialog.m_hWnd, nId);
  ::SendMessage(hButton, BM_SETCHECK, BST_CHECKED, 0);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}

void SetDate(CWnd& dialog, int nId, int nYear, int nMonth, int nDay) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(nYear);
  st.wMonth = static_cast<WORD>(nMonth);
  st.wDay = static_cast<WORD>(nDay);
  st.wHour = 10;
  DateTime_SetSystemtime(::GetDlgItem(dialog.m_hWnd, nId), GDT_VALID, &st);
}

bool Contains(const std::u16string& texts, const char16_t* pszPart) { return texts.find(pszPart) != std::u16string::npos; }

class SeriesTest : public ScheduleGroupTest {
 protected:
  CUserEvTriggerList m_dates;
};

}  // namespace

TEST_F(SeriesTest, EachPanelProposesItsEnd) {
  const CLTime start(2023, 1, 20, 10, 30, 0);  // a Friday
  struct Case {
    int nPattern;
    const char* pszEnd;
  };
  for (const Case& c : {Case{CFpmSerieDlg::kDaily, "2023-02-03 10:30"}, Case{CFpmSerieDlg::kWeekly, "2023-01-27 10:30"},
                        Case{CFpmSerieDlg::kMonthly, "2023-03-01 00:00"},
                        // 1 January 2023 + 365 (2024 is a leap year) + 364.
                        Case{CFpmSerieDlg::kYearly, "2024-12-30 00:00"}}) {
    SCOPED_TRACE(c.nPattern);
    CFpmSerieDlg dialog(nullptr, &m_projekt, IDD_FPMSER_SPECIAL_SCHEDULE, TRUE);
    CLTime end;
    dialog.GetPanel(c.nPattern).ProposeEnd(start, end);
    EXPECT_EQ(Text(end), c.pszEnd);
  }
}

TEST_F(SeriesTest, TheWeeklyPanelsProposalLeavesOnlyTheStartsWeekday) {
  CFpmSerieDlg dialog(nullptr, &m_projekt, IDD_FPMSER_SPECIAL_SCHEDULE, TRUE);
  CFpmWeeklyPanel& weekly = dialog.GetWeeklyPanel();
  for (int& nDay : weekly.Days) nDay = TRUE;
  CLTime end;
  weekly.ProposeEnd(CLTime(2023, 1, 20, 10, 0, 0), end);
  LONG days[7] = {};
  EXPECT_TRUE(weekly.GetWeekdays(days));
  EXPECT_EQ(std::vector<LONG>(days, days + 7), (std::vector<LONG>{0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(SeriesTest, ThePanelsListTheirSeriesByHand) {
  m_storage.AddHoliday(CLTime(2023, 1, 25, 0, 0, 0));  // a Wednesday
  CFpmSerieDlg dialog(nullptr, &m_projekt, IDD_FPMSER_SPECIAL_SCHEDULE, TRUE);
  struct Case {
    const char* pszName;
    std::function<void()> setUp;
    int nPattern;
    CLTime start, end;
    std::vector<std::string> dates;
  };
  CFpmDailyPanel& daily = dialog.GetDailyPanel();
  CFpmWeeklyPanel& weekly = dialog.GetWeeklyPanel();
  CFpmMonthlyPanel& monthly = dialog.GetMonthlyPanel();
  CFpmYearlyPanel& yearly = dialog.GetYearlyPanel();
  const std::vector<Case> cases = {
      {"every second day keeps the start's time", [&] { daily.Mode = 0, daily.Interval = 2; }, CFpmSerieDlg::kDaily,
       CLTime(2023, 1, 20, 8, 0, 0), CLTime(2023, 1, 26, 8, 0, 0),
       {"2023-01-20 08:00", "2023-01-22 08:00", "2023-01-24 08:00", "2023-01-26 08:00"}},
      {"working days skip the weekend and the holiday", [&] { daily.Mode = 1, daily.Interval = 1; },
       CFpmSerieDlg::kDaily, CLTime(2023, 1, 20, 8, 0, 0), CLTime(2023, 1, 26, 8, 0, 0),
       {"2023-01-20 08:00", "2023-01-23 08:00", "2023-01-24 08:00", "2023-01-26 08:00"}},
      {"every second day, only those that are working days", [&] { daily.Mode = 1, daily.Interval = 2; },
       CFpmSerieDlg::kDaily, CLTime(2023, 1, 20, 8, 0, 0), CLTime(2023, 1, 29, 8, 0, 0),
       {"2023-01-20 08:00", "2023-01-24 08:00", "2023-01-26 08:00"}},
      {"the checked weekdays at midnight",
       [&] {
         for (int& nDay : weekly.Days) nDay = FALSE;
         weekly.Days[1] = weekly.Days[3] = TRUE;  // Monday, Wednesday
       },
       CFpmSerieDlg::kWeekly, CLTime(2023, 1, 20, 8, 0, 0), CLTime(2023, 1, 31, 8, 0, 0),
       {"2023-01-23 00:00", "2023-01-25 00:00", "2023-01-30 00:00"}},
      {"no weekday checked", [&] { for (int& nDay : weekly.Days) nDay = FALSE; }, CFpmSerieDlg::kWeekly,
       CLTime(2023, 1, 20, 8, 0, 0), CLTime(2023, 1, 31, 8, 0, 0), {}},
      {"day 5 from a start on the 20th begins with the start's month", [&] { monthly.Day = 5, monthly.Interval = 1; },
       CFpmSerieDlg::kMonthly, CLTime(2023, 1, 20, 8, 0, 0), CLTime(2023, 3, 10, 0, 0, 0),
       {"2023-01-05 00:00", "2023-02-05 00:00", "2023-03-05 00:00"}},
      {"day 31 skips the months without it and goes on", [&] { monthly.Day = 31, monthly.Interval = 1; },
       CFpmSerieDlg::kMonthly, CLTime(2023, 1, 1, 0, 0, 0), CLTime(2023, 8, 1, 0, 0, 0),
       {"2023-01-31 00:00", "2023-03-31 00:00", "2023-05-31 00:00", "2023-07-31 00:00"}},
      {"every third month", [&] { monthly.Day = 15, monthly.Interval = 3; }, CFpmSerieDlg::kMonthly,
       CLTime(2023, 11, 1, 0, 0, 0), CLTime(2024, 6, 1, 0, 0, 0),
       {"2023-11-15 00:00", "2024-02-15 00:00", "2024-05-15 00:00"}},
      {"29 February only in leap years", [&] { yearly.Day = 29, yearly.Month = 1; }, CFpmSerieDlg::kYearly,
       CLTime(2023, 1, 1, 0, 0, 0), CLTime(2029, 1, 1, 0, 0, 0), {"2024-02-29 00:00", "2028-02-29 00:00"}},
      {"1 March, in the start's year too, stays on its day around a leap year", [&] { yearly.Day = 1, yearly.Month = 2; },
       CFpmSerieDlg::kYearly, CLTime(2023, 6, 1, 0, 0, 0), CLTime(2026, 3, 1, 0, 0, 0),
       {"2023-03-01 00:00", "2024-03-01 00:00", "2025-03-01 00:00", "2026-03-01 00:00"}},
      {"31 December up to the end's day", [&] { yearly.Day = 31, yearly.Month = 11; }, CFpmSerieDlg::kYearly,
       CLTime(2023, 12, 31, 0, 0, 0), CLTime(2024, 12, 30, 0, 0, 0), {"2023-12-31 00:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    c.setUp();
    EXPECT_TRUE(dialog.GetPanel(c.nPattern).CollectDates(c.start, c.end, m_dates));
    EXPECT_EQ(Texts(m_dates), c.dates);
    m_dates.DeleteAll();
  }
}

TEST_F(SeriesTest, TheDialogOnItsTemplateSpansADayAndItsWeeklySeriesIsOneWeek) {
  CFpmSerieDlg dialog(nullptr, &m_projekt, IDD_FPMSER_SPECIAL_SCHEDULE, TRUE);
  EXPECT_EQ((dialog.End - dialog.Start).GetTotalSeconds(), 86400);
  BOOL bHelpShown = TRUE, bDailyShown = FALSE, bWeeklyShown = FALSE, bComputed = FALSE;
  LONG days[7] = {};
  Script script({[&] {
                   bHelpShown = Shown(::GetDlgItem(dialog.m_hWnd, IDHELP));
                   bDailyShown = Shown(dialog.GetDailyPanel().m_hWnd);
                   SetDate(dialog, IDC_FPMSER_START_DATE, 2023, 1, 20);
                   SetDate(dialog, IDC_FPMSER_END_DATE, 2023, 6, 1);
                   ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_FPMSER_PATTERN_DAILY), BM_SETCHECK, BST_UNCHECKED, 0);
                   Click(dialog, IDC_FPMSER_PATTERN_WEEKLY);
                   bWeeklyShown = Shown(dialog.GetWeeklyPanel().m_hWnd) && !Shown(dialog.GetDailyPanel().m_hWnd);
                   for (int nDay = 0; nDay < 7; ++nDay) Click(dialog.GetWeeklyPanel(), IDC_FPMSER_SUNDAY + nDay);
                   bComputed = dialog.ComputeSeriesDates(m_dates, days);
                 },
                 [&] { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(bHelpShown);
  EXPECT_TRUE(bDailyShown);
  EXPECT_TRUE(bWeeklyShown);
  EXPECT_TRUE(bComputed);
  EXPECT_EQ(std::vector<LONG>(days, days + 7), std::vector<LONG>(7, 1));
  EXPECT_EQ(Texts(m_dates), (std::vector<std::string>{"2023-01-20 00:00", "2023-01-21 00:00", "2023-01-22 00:00",
                                                      "2023-01-23 00:00", "2023-01-24 00:00", "2023-01-25 00:00",
                                                      "2023-01-26 00:00"}));
}

TEST_F(SeriesTest, WithoutAnEditablePatternOnlyTheDatesAndButtonsCanBeUsed) {
  CFpmSerieDlg dialog(nullptr, &m_projekt, IDD_FPMSER_SPECIAL_SCHEDULE, FALSE);
  std::vector<int> enabled;
  Script script({[&] {
                   for (int nId : {IDC_FPMSER_PATTERN_DAILY, IDC_FPMSER_PATTERN_WEEKLY, IDC_FPMSER_PATTERN_MONTHLY,
                                   IDC_FPMSER_PATTERN_YEARLY, IDC_FPMSER_START_DATE, IDC_FPMSER_END_DATE, IDOK}) {
                     enabled.push_back(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, nId)) ? 1 : 0);
                   }
                   for (int nId : {IDC_FPMSER_PATTERN_DAILY, IDC_FPMSER_DAY, IDC_FPMSER_DAYS_TEXT}) {
                     enabled.push_back(::IsWindowEnabled(::GetDlgItem(dialog.GetDailyPanel().m_hWnd, nId)) ? 1 : 0);
                   }
                   enabled.push_back(::IsWindowEnabled(dialog.GetYearlyPanel().m_hWnd) ? 1 : 0);
                 },
                 [&] { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(enabled, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(dialog.Pattern, CFpmSerieDlg::kDaily);
}

namespace {

// The regular schedule "G.P" with a part per weekday, a holiday part and the special schedule
// "X" of 24 January 2023.
class SpecialScheduleTest : public ScheduleGroupTest {
 protected:
  void SetUp() override {
    ScheduleGroupTest::SetUp();
    for (int nWeekday = 1; nWeekday <= 7; ++nWeekday) {
      CFahrplan* pDay = Schedule(std::u16string(1, static_cast<char16_t>(u'0' + nWeekday)).c_str(), u"P");
      pDay->WeekdayDefaults[nWeekday - 1] = TRUE;
      m_parts.push_back(pDay);
    }
    m_parts.push_back(Schedule(u"H", u"P"));
    m_parts.back()->HolidayDefault = TRUE;
    Schedule(u"X", u"P")->AddExecutionDay(CLTime(2023, 1, 24, 0, 0, 0));
  }

  // Runs the dialog on the dates with the pattern (not editable: daily) and OK; the message box
  // texts when one came.
  std::u16string RunOk(CSonderFahrplanDlg& dialog, int nFirstDay, int nLastDay, INT_PTR nExpected) {
    std::u16string box;
    Script script({[&] {
                     SetDate(dialog, IDC_FPMSER_START_DATE, 2023, 1, nFirstDay);
                     SetDate(dialog, IDC_FPMSER_END_DATE, 2023, 1, nLastDay);
                     dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                   },
                   [&] {
                     m_bProgressAtBox = ProgressStarted();
                     box = AnswerBox(dialog.m_hWnd);
                   },
                   [&] {
                     if (::IsWindow(dialog.m_hWnd)) dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                   }});
    EXPECT_EQ(dialog.DoModal(), nExpected);
    return box;
  }

  int SkippedDays() const {
    int nDays = 0;
    for (const CFahrplan* pPart : m_parts) nDays += pPart->GetSkippedDayCount();
    return nDays;
  }

  // Whether a progress of this thread has started (its window shows a second later).
  static bool ProgressStarted() {
    CProgressEngine* pEngine = GetProgressMap().CurrentEngine();
    CSingleLock lock(&pEngine->m_cs, TRUE);
    for (POSITION pos = pEngine->m_stack.GetHeadPosition(); pos != nullptr;)
      if (static_cast<const CProgress*>(pEngine->m_stack.GetNext(pos))->IsStarted()) return true;
    return false;
  }

  std::vector<CFahrplan*> m_parts;
  bool m_bProgressAtBox = false;
};

}  // namespace

TEST_F(SpecialScheduleTest, TheDatesBecomeExceptionsOfEveryPartAndOwnDatesOfTheSpecialSchedule) {
  CFahrplan special(&m_projekt, u"G.P");
  CSonderFahrplanDlg dialog(nullptr, m_pParent, &special, FALSE);
  EXPECT_EQ(RunOk(dialog, 25, 27, IDOK), u"");
  for (const CFahrplan* pPart : m_parts) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(pPart->GetName().GetString()));
    EXPECT_EQ(pPart->GetSkippedDayCount(), 3);
    for (int nDay = 25; nDay <= 27; ++nDay) EXPECT_EQ(pPart->GetDayLink(CLTime(2023, 1, nDay, 12, 0, 0)), CFahrplan::kLinkSkip);
  }
  EXPECT_EQ(special.GetExecutionDayCount(), 3);
  EXPECT_TRUE(special.IsExecutionDay(CLTime(2023, 1, 25, 0, 0, 0)));
  EXPECT_TRUE(special.IsExecutionDay(CLTime(2023, 1, 27, 0, 0, 0)));
}

TEST_F(SpecialScheduleTest, ASingleDayIsASeries) {
  CFahrplan special(&m_projekt, u"G.P");
  CSonderFahrplanDlg dialog(nullptr, m_pParent, &special, FALSE);
  EXPECT_EQ(RunOk(dialog, 26, 26, IDOK), u"");
  EXPECT_EQ(special.GetExecutionDayCount(), 1);
  EXPECT_EQ(SkippedDays(), 8);
}

TEST_F(SpecialScheduleTest, RefusalsRegisterNothing) {
  struct Case {
    const char* pszName;
    bool bRegular;
    int nFirst, nLast;
    const char16_t* pszMessage;
  };
  for (const Case& c : {Case{"a date of the special schedule X", true, 22, 24, u"overlaps with already existing"},
                        Case{"no regular schedule", false, 25, 27, u"overlaps with already existing"},
                        Case{"the end before the start", true, 27, 25, u"end time must be higher"}}) {
    SCOPED_TRACE(c.pszName);
    CFahrplan special(&m_projekt, u"G.P");
    CSonderFahrplanDlg dialog(nullptr, c.bRegular ? m_pParent : nullptr, &special, FALSE);
    EXPECT_TRUE(Contains(RunOk(dialog, c.nFirst, c.nLast, IDCANCEL), c.pszMessage));
    EXPECT_EQ(special.GetExecutionDayCount(), 0);
    EXPECT_EQ(SkippedDays(), 0);
  }
}

// The series is computed and checked under a progress, which ends with the step: the overlap's
// box comes under it, the box of an end before the start before it.
TEST_F(SpecialScheduleTest, TheSeriesIsWorkedOutUnderAProgressThatEndsWithTheStep) {
  struct Case {
    const char* pszName;
    int nFirst, nLast;
    INT_PTR nResult;
    bool bProgressAtBox;
  };
  for (const Case& c : {Case{"an overlap", 22, 24, IDCANCEL, true}, Case{"the end before the start", 27, 25, IDCANCEL, false},
                        Case{"registered", 25, 27, IDOK, false}}) {
    SCOPED_TRACE(c.pszName);
    CFahrplan special(&m_projekt, u"G.P");
    CSonderFahrplanDlg dialog(nullptr, m_pParent, &special, FALSE);
    m_bProgressAtBox = false;
    RunOk(dialog, c.nFirst, c.nLast, c.nResult);
    EXPECT_EQ(m_bProgressAtBox, c.bProgressAtBox);
    EXPECT_FALSE(ProgressStarted());
  }
}

namespace {

class SpecialScheduleTableTest : public fahrplan_test::WeekTableTest {
 protected:
  // Runs the command; the special schedule dialog gets the dates of December 2009 and the
  // button. A refusal's box is answered and the dialog cancelled; its texts are the result.
  std::u16string CreateSpecial(int nFirstDay, int nLastDay, int nButton) {
    HWND hDialog = nullptr;
    std::u16string box;
    Script script({[&] {
                     hDialog = TopWindowWith(IDC_FPMSER_START_DATE);
                     ASSERT_NE(hDialog, nullptr);
                     CWnd& dialog = *CWnd::FromHandle(hDialog);
                     SetDate(dialog, IDC_FPMSER_START_DATE, 2009, 12, nFirstDay);
                     SetDate(dialog, IDC_FPMSER_END_DATE, 2009, 12, nLastDay);
                     dialog.SendMessage(WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
                   },
                   [&] { box = AnswerBox(hDialog); },
                   [&] { ::SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }});
    m_table.SendMessage(WM_COMMAND, MAKEWPARAM(CDizLightTable::kCmdSpecialSchedule, 0), 0);
    return box;
  }
};

}  // namespace

TEST_F(SpecialScheduleTableTest, OkAddsTheSpecialScheduleNamedByItsDatesAndCancelAddsNothing) {
  const int nRows = m_table.GetRowCount();
  EXPECT_EQ(CreateSpecial(24, 24, IDCANCEL), u"");
  EXPECT_EQ(m_pWeek->GetSubScheduleCount(), 8);
  EXPECT_EQ(CreateSpecial(24, 26, IDOK), u"");
  const CFahrplan* pSpecial = m_pWeek->FindSubSchedule(u"24_12_2009-26_12_2009", TRUE);
  ASSERT_NE(pSpecial, nullptr);
  EXPECT_EQ(pSpecial->GetExecutionDayCount(), 3);
  EXPECT_EQ(m_pWeek->FindSubSchedule(u"Monday", TRUE)->GetSkippedDayCount(), 3);
  EXPECT_EQ(m_table.GetRowCount(), nRows + 1);
  // 24 December is the new schedule's already.
  EXPECT_TRUE(Contains(CreateSpecial(24, 24, IDOK), u"overlaps with already existing"));
  EXPECT_EQ(m_pWeek->FindSubSchedule(u"24_12_2009", TRUE), nullptr);
  EXPECT_EQ(m_pWeek->GetSubScheduleCount(), 9);
}
