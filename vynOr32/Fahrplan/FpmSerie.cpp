// The series pattern panels, the series dialog and the special schedule dialog.
#include "vynor/Fahrplan/FpmSerie.h"

#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_WndHelp.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmSync.h"
#include "vynor/PicFilter/PicFilterTexts.h"
#include "vynor/Projekt/Projekt.h"

namespace {

constexpr int kPatterns = 4;
constexpr int kMonths = 12;

CLTime Midnight(int nYear, int nMonth, int nDay) { return CLTime(nYear, nMonth, nDay, 0, 0, 0); }

CLTime FirstOfMonth(const CLTime& date) { return Midnight(date.GetYear(), date.GetMonth(), 1); }

// The month of the date moved by the number of months, as year and month (1 to 12).
void AddMonths(int& nYear, int& nMonth, int nMonths) {
  // Counts months from year 0 with January as 0, so the year carries by itself. November 2023 plus
  // 2 is 24276 + 10 + 2 = 24288, which gives year 2024, remainder 0 and so January. The index must
  // not be negative.
  const int nIndex = nYear * kMonths + (nMonth - 1) + nMonths;
  nYear = nIndex / kMonths;
  nMonth = nIndex % kMonths + 1;
}

void ShowChild(CWnd& parent, int nId, int nShow) {
  if (CWnd* pChild = parent.GetDlgItem(nId)) pChild->ShowWindow(nShow);
}

void EnableChild(CWnd& parent, int nId, BOOL bEnable) {
  if (CWnd* pChild = parent.GetDlgItem(nId)) pChild->EnableWindow(bEnable);
}

// A schedule's sub-schedules that run on dates of their own rather than on weekdays or holidays.
template <class Op>
void ForEachSpecialSchedule(const CFahrplan& regular, Op op) {
  for (POSITION pos = regular.GetFirstSubSchedulePosition(); pos != nullptr;) {
    // The position moves on before op sees the child.
    const CFahrplan* pChild = regular.GetNextSubSchedule(pos);
    if (pChild != nullptr && !pChild->HasDefaultDays()) op(*pChild);
  }
}

}  // namespace

// --- CFpmSeriesPanel ---

CFpmSeriesPanel::CFpmSeriesPanel(CWnd* pParent, CProjekt* pProjekt, UINT nIDTemplate)
    : CVynDlg(pProjekt, nIDTemplate, pParent) {}

// Fills the list anew for the given span. It is emptied before the input is validated, so a FALSE
// result leaves it empty. The lock covers just the clearing and is released before UpdateData,
// which can open a message box. A panel without a window skips validation and works with its
// member values.
BOOL CFpmSeriesPanel::CollectDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) {
  {
    CFpmContainerLock lock(&dates.GetLock());
    dates.RemoveAll();
  }
  if (m_hWnd != nullptr && !UpdateData(TRUE)) return FALSE;
  AppendDates(start, end, dates);
  return TRUE;
}

// The range matches the limits of 1 to 31 in the panels' DDV checks. In the daily panel the same
// spin sets the interval in days.
void CFpmSeriesPanel::SetDaySpinRange() {
  if (CWnd* pSpin = GetDlgItem(IDC_FPMSER_DAY_SPIN)) pSpin->SendMessage(UDM_SETRANGE32, 1, 31);
}

// --- CFpmDailyPanel ---

BEGIN_MESSAGE_MAP(CFpmDailyPanel, CFpmSeriesPanel)
  ON_BN_CLICKED(IDC_FPMSER_PATTERN_DAILY, OnModeClicked)
  ON_BN_CLICKED(IDC_FPMSER_PATTERN_WEEKLY, OnModeClicked)
END_MESSAGE_MAP()

CFpmDailyPanel::CFpmDailyPanel(CWnd* pParent, CProjekt* pProjekt)
    : CFpmSeriesPanel(pParent, pProjekt, IDD_FPMSER_SERIES_DAILY), m_editInterval(pProjekt, 0) {}

void CFpmDailyPanel::DoDataExchange(CDataExchange* pDX) {
  CFpmSeriesPanel::DoDataExchange(pDX);
  // Inside this panel the two pattern ids are its own mode buttons, not the pattern buttons of the
  // surrounding dialog. Mode is the index of the checked one.
  DDX_Radio(pDX, IDC_FPMSER_PATTERN_DAILY, Mode);
  DDX_Control(pDX, IDC_FPMSER_DAY, m_editInterval);
  DDX_Text(pDX, IDC_FPMSER_DAY, Interval);
  DDV_MinMaxInt(pDX, Interval, 1, 31);
}

BOOL CFpmDailyPanel::OnInitDialog() {
  CFpmSeriesPanel::OnInitDialog();
  SetDaySpinRange();
  UpdateData(FALSE);
  m_editInterval.SetKbdStyle(kNumberKbdStyle);
  return TRUE;
}

// Proposes two weeks: a start on 1 March gives 15 March.
void CFpmDailyPanel::ProposeEnd(const CLTime& start, CLTime& end) {
  end = start;
  end.AddDays(14, -1);
}

// The interval is counted in calendar days in both modes, and the working day test merely drops
// hits. With interval 2 from a Friday the loop visits Friday, Sunday, Tuesday and Thursday, and
// working day mode leaves out Sunday. Interval must be at least 1, or the loop would not advance.
void CFpmDailyPanel::AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) {
  for (CLTime day = start; day <= end; day.AddDays(Interval, -1)) {
    const int nWeekday = day.GetDayOfWeek();
    // Weekdays count from 1 for Sunday, so 2 to 6 are Monday to Friday.
    const bool bWorkingDay = nWeekday >= 2 && nWeekday <= 6 && !IsHolidayOf(m_pProjekt, day);
    if (Mode == kEveryDay || bWorkingDay) dates.AddTime(day);
  }
}

// --- CFpmWeeklyPanel ---

CFpmWeeklyPanel::CFpmWeeklyPanel(CWnd* pParent, CProjekt* pProjekt)
    : CFpmSeriesPanel(pParent, pProjekt, IDD_FPMSER_SERIES_WEEKLY) {
  // Days is indexed from 0 for Sunday, one less than GetDayOfWeek returns.
  Days[CLTime::GetCurrentTime().GetDayOfWeek() - 1] = TRUE;
}

void CFpmWeeklyPanel::DoDataExchange(CDataExchange* pDX) {
  CFpmSeriesPanel::DoDataExchange(pDX);
  // Relies on the seven check box ids being consecutive, starting with Sunday.
  for (int nDay = 0; nDay < 7; ++nDay) DDX_Check(pDX, IDC_FPMSER_SUNDAY + nDay, Days[nDay]);
}

BOOL CFpmWeeklyPanel::OnInitDialog() {
  CFpmSeriesPanel::OnInitDialog();
  UpdateData(FALSE);
  return TRUE;
}

// Also resets the weekday choice to the start's day alone, so a proposal discards what the user
// had ticked.
void CFpmWeeklyPanel::ProposeEnd(const CLTime& start, CLTime& end) {
  end = start;
  end.AddDays(7, -1);
  for (int& nDay : Days) nDay = FALSE;
  Days[start.GetDayOfWeek() - 1] = TRUE;
  if (m_hWnd != nullptr) UpdateData(FALSE);
}

// Hands out the ticks as last read from the window, with index 0 for Sunday. Without a window the
// member values are used.
BOOL CFpmWeeklyPanel::GetWeekdays(LONG weekdays[7]) {
  if (m_hWnd != nullptr) UpdateData(TRUE);
  for (int nDay = 0; nDay < 7; ++nDay) weekdays[nDay] = Days[nDay];
  return TRUE;
}

void CFpmWeeklyPanel::AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) {
  for (CLTime day = start; day <= end; day.AddDays(1, -1)) {
    // The time of day is cut off, so the entries are midnights whatever time the start carries.
    if (Days[day.GetDayOfWeek() - 1]) dates.AddTime(Midnight(day.GetYear(), day.GetMonth(), day.GetDay()));
  }
}

// --- CFpmMonthlyPanel ---

CFpmMonthlyPanel::CFpmMonthlyPanel(CWnd* pParent, CProjekt* pProjekt)
    : CFpmSeriesPanel(pParent, pProjekt, IDD_FPMSER_SERIES_MONTHLY),
      m_editDay(pProjekt, 0),
      m_editInterval(pProjekt, 0) {}

void CFpmMonthlyPanel::DoDataExchange(CDataExchange* pDX) {
  CFpmSeriesPanel::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPMSER_DAY, m_editDay);
  DDX_Text(pDX, IDC_FPMSER_DAY, Day);
  DDV_MinMaxInt(pDX, Day, 1, 31);
  DDX_Control(pDX, IDC_FPMSER_INTERVAL, m_editInterval);
  DDX_Text(pDX, IDC_FPMSER_INTERVAL, Interval);
  DDV_MinMaxInt(pDX, Interval, 1, 12);
}

BOOL CFpmMonthlyPanel::OnInitDialog() {
  CFpmSeriesPanel::OnInitDialog();
  SetDaySpinRange();
  m_editDay.SetKbdStyle(kNumberKbdStyle);
  m_editInterval.SetKbdStyle(kNumberKbdStyle);
  return TRUE;
}

// Proposes the first of the month two months on: 15 November 2023 gives 1 January 2024.
void CFpmMonthlyPanel::ProposeEnd(const CLTime& start, CLTime& end) {
  int nYear = start.GetYear();
  int nMonth = start.GetMonth();
  AddMonths(nYear, nMonth, 2);
  end = Midnight(nYear, nMonth, 1);
}

void CFpmMonthlyPanel::AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) {
  // An interval below 1 would keep the loop in the same month for good. The DDV limit applies just
  // to a panel with a window.
  if (Interval < 1) return;
  int nYear = start.GetYear();
  int nMonth = start.GetMonth();
  // The loop tests the first of the month, because the wanted day may not exist in it.
  for (; Midnight(nYear, nMonth, 1) <= end; AddMonths(nYear, nMonth, Interval)) {
    // Months lacking the day are passed over, not shortened. Day 31 with interval 1 from January
    // gives 31 January, then 31 March. The continue still runs the month step.
    if (!CLTime::IsValidDay(nYear, nMonth, Day)) continue;
    const CLTime date = Midnight(nYear, nMonth, Day);
    // A month can begin before the end while its day lies after it: with an end of 10 May, day 15
    // stops here.
    if (date > end) break;
    dates.AddTime(date);
  }
}

// --- CFpmYearlyPanel ---

CFpmYearlyPanel::CFpmYearlyPanel(CWnd* pParent, CProjekt* pProjekt)
    : CFpmSeriesPanel(pParent, pProjekt, IDD_FPMSER_SERIES_YEARLY), m_editDay(pProjekt, 0) {
  const CLTime today = CLTime::GetCurrentTime();
  Day = today.GetDay();
  // Month is the zero-based index in the combo box, so AppendDates adds 1 again.
  Month = today.GetMonth() - 1;
}

void CFpmYearlyPanel::DoDataExchange(CDataExchange* pDX) {
  CFpmSeriesPanel::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPMSER_DAY, m_editDay);
  DDX_Text(pDX, IDC_FPMSER_DAY, Day);
  DDV_MinMaxInt(pDX, Day, 1, 31);
  DDX_CBIndex(pDX, IDC_FPMSER_MONTH, Month);
}

BOOL CFpmYearlyPanel::OnInitDialog() {
  CFpmSeriesPanel::OnInitDialog();
  CWnd* pMonths = GetDlgItem(IDC_FPMSER_MONTH);
  // Without the month list the rest of the setup is skipped.
  if (pMonths == nullptr) return FALSE;
  SetDaySpinRange();
  pMonths->SendMessage(CB_RESETCONTENT);
  for (UINT nMonth = 0; nMonth < kMonths; ++nMonth) {
    // The twelve month texts must have consecutive ids, beginning with January.
    CString strMonth = LoadTranslatedString(IDS_MONAT_JANUAR + nMonth);
    if (m_pProjekt != nullptr) strMonth = m_pProjekt->Translate(strMonth);
    pMonths->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strMonth.GetString()));
  }
  // Has to follow the filling of the list, since an index cannot be selected while the combo box
  // is empty.
  UpdateData(FALSE);
  m_editDay.SetKbdStyle(kNumberKbdStyle);
  return TRUE;
}

void CFpmYearlyPanel::ProposeEnd(const CLTime& start, CLTime& end) {
  end = FirstOfMonth(start);
  // Two steps of about a year, with the leap test on the following year. A start on 15 June 2022
  // goes from 1 June 2022 by 364 days to 31 May 2023, then by 365 days, as 2024 is a leap year, to
  // 30 May 2024.
  for (int nStep = 0; nStep < 2; ++nStep) end.AddDays(CLTime::IsLeapYear(end.GetYear() + 1) ? 365 : 364, -1);
}

void CFpmYearlyPanel::AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) {
  const int nMonth = Month + 1;
  for (int nYear = start.GetYear(); Midnight(nYear, nMonth, 1) <= end; ++nYear) {
    // A 29 February is entered in leap years alone; other years are skipped and the search goes
    // on.
    if (!CLTime::IsValidDay(nYear, nMonth, Day)) continue;
    const CLTime date = Midnight(nYear, nMonth, Day);
    if (date > end) break;
    dates.AddTime(date);
  }
}

// --- CFpmSerieDlg ---

BEGIN_MESSAGE_MAP(CFpmSerieDlg, CVynDlg)
  ON_COMMAND_RANGE(IDC_FPMSER_PATTERN_DAILY, IDC_FPMSER_PATTERN_YEARLY, OnPatternRadio)
END_MESSAGE_MAP()

CFpmSerieDlg::CFpmSerieDlg(CWnd* pParent, CProjekt* pProjekt, UINT nIDTemplate, BOOL bPatternEditable)
    : CVynDlg(pProjekt, nIDTemplate, pParent),
      Start(CTime::GetCurrentTime()),
      End(Start + CTimeSpan(86400)),
      m_pWeekly(std::make_unique<CFpmWeeklyPanel>(this, pProjekt)),
      m_pMonthly(std::make_unique<CFpmMonthlyPanel>(this, pProjekt)),
      m_pYearly(std::make_unique<CFpmYearlyPanel>(this, pProjekt)),
      m_pDaily(std::make_unique<CFpmDailyPanel>(this, pProjekt)),
      m_bPatternEditable(bPatternEditable) {}

CFpmSerieDlg::~CFpmSerieDlg() = default;

CFpmSeriesPanel& CFpmSerieDlg::GetPanel(int nPattern) {
  switch (nPattern) {
    case kWeekly: return *m_pWeekly;
    case kMonthly: return *m_pMonthly;
    case kYearly: return *m_pYearly;
    // Takes the daily pattern and also an index outside the four, such as the -1 that DDX_Radio
    // yields when no button is checked.
    default: return *m_pDaily;
  }
}

void CFpmSerieDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_FPMSER_PATTERN_DAILY, Pattern);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPMSER_START_DATE, Start);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPMSER_END_DATE, End);
}

// The panels must exist before DisablePattern, which greys out their windows, and before
// OnPatternChanged, which shows one of them. UpdateData(FALSE) comes ahead of OnPatternChanged
// because that call reads the controls back first.
BOOL CFpmSerieDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  ShowChild(*this, IDHELP, SW_HIDE);
  CreatePanels();
  if (!m_bPatternEditable) DisablePattern();
  UpdateData(FALSE);
  OnPatternChanged();
  return TRUE;
}

// The placeholder control marks the area for the panels. Its rectangle is taken in screen
// coordinates, converted for child windows, and the control is then removed so that it does not
// lie beneath them.
void CFpmSerieDlg::CreatePanels() {
  CRect frame;
  if (CWnd* pPlaceholder = GetDlgItem(IDC_FPMSER_PLACEHOLDER)) {
    pPlaceholder->GetWindowRect(&frame);
    ScreenToClient(&frame);
    pPlaceholder->DestroyWindow();
  }
  for (int nPattern = 0; nPattern < kPatterns; ++nPattern) {
    CFpmSeriesPanel& panel = GetPanel(nPattern);
    // A panel that could not be created keeps a null m_hWnd, which the other methods test before
    // they touch its window.
    if (!panel.CreateTranslated(this)) continue;
    // This makes each created panel visible in the same place; OnPatternChanged then hides those
    // not chosen.
    panel.SetWindowPos(nullptr, frame.left, frame.top, frame.Width(), frame.Height(), SWP_SHOWWINDOW);
  }
}

void CFpmSerieDlg::DisablePattern() {
  for (int nId = IDC_FPMSER_PATTERN_DAILY; nId <= IDC_FPMSER_PATTERN_YEARLY; ++nId) EnableChild(*this, nId, FALSE);
  for (int nPattern = 0; nPattern < kPatterns; ++nPattern) {
    if (GetPanel(nPattern).m_hWnd != nullptr) GetPanel(nPattern).EnableWindow(FALSE);
  }
  if (m_pDaily->m_hWnd == nullptr) return;
  // Disabling a parent window blocks input but does not grey its children, so the daily panel's
  // controls are disabled one by one.
  for (int nId : {IDC_FPMSER_PATTERN_DAILY, IDC_FPMSER_PATTERN_WEEKLY, IDC_FPMSER_DAY, IDC_FPMSER_DAYS_TEXT}) {
    EnableChild(*m_pDaily, nId, FALSE);
  }
}

// Reads the chosen pattern, shows its panel alone and lets it propose an end in End. For the
// weekly pattern the proposal also resets the ticked weekdays.
void CFpmSerieDlg::OnPatternChanged() {
  UpdateData(TRUE);
  for (int nPattern = 0; nPattern < kPatterns; ++nPattern) {
    CFpmSeriesPanel& panel = GetPanel(nPattern);
    if (panel.m_hWnd != nullptr) panel.ShowWindow(nPattern == Pattern ? SW_SHOW : SW_HIDE);
  }
  CLTime end(End);
  GetPanel(Pattern).ProposeEnd(CLTime(Start), end);
  End = end.GetCTime();
}

// The weekly pattern ignores the dialog's end date: its seven days hold each weekday once, so a
// ticked day yields one date. That pattern alone fills weekdays, so the caller must set the array
// beforehand.
BOOL CFpmSerieDlg::ComputeSeriesDates(CUserEvTriggerList& dates, LONG weekdays[7]) {
  if (!UpdateData(TRUE)) return FALSE;
  const CLTime start(Start);
  CLTime end(End);
  if (Pattern == kWeekly) {
    // One week: the start's day and the six days after it.
    end = start;
    end.AddDays(6, -1);
    m_pWeekly->GetWeekdays(weekdays);
  }
  return GetPanel(Pattern).CollectDates(start, end, dates);
}

void CFpmSerieDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// --- CSonderFahrplanDlg ---

CSonderFahrplanDlg::CSonderFahrplanDlg(CWnd* pParent, CFahrplan* pRegular, CFahrplan* pSpecial, BOOL bPatternEditable)
    : CFpmSerieDlg(pParent, pRegular != nullptr ? pRegular->GetProjekt() : nullptr, IDD_FPMSER_SPECIAL_SCHEDULE,
                   bPatternEditable),
      m_pRegular(pRegular),
      m_pSpecial(pSpecial) {}

// TRUE means that no date is taken by another special schedule; an empty list passes. After the
// first hit bFree also ends the date loops of the schedules that follow. A missing regular
// schedule counts as refused.
BOOL CSonderFahrplanDlg::CheckOverlap(const CUserEvTriggerList& dates) const {
  if (m_pRegular == nullptr) return FALSE;
  BOOL bFree = TRUE;
  ForEachSpecialSchedule(*m_pRegular, [&](const CFahrplan& special) {
    for (POSITION pos = dates.GetHeadPosition(); pos != nullptr && bFree;) {
      if (special.IsExecutionDay(*dates.GetTimeAt(pos))) bFree = FALSE;
      dates.GetNext(pos);
    }
  });
  return bFree;
}

// Nothing is registered until the whole series has been computed and found free, so a refusal
// leaves the schedules untouched and the dialog open. RegisterDates uses m_pRegular unchecked and
// depends on CheckOverlap having refused a null one.
void CSonderFahrplanDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Equal dates are accepted and make a series of at most one day, or of one week in the weekly
  // pattern.
  if (Start > End) {
    QV_MessageBox(m_pProjekt, IDS_FPM_END_BEFORE_START);
    return;
  }
  // The series is computed, checked and registered under a progress window with the dialog's
  // caption, which closes as the step ends, whatever its outcome.
  CString strCaption;
  GetWindowText(strCaption);
  const CProgress progress(true, strCaption, strCaption, 0, 0);
  CUserEvTriggerList dates;
  LONG weekdays[7] = {};
  if (!ComputeSeriesDates(dates, weekdays)) return;
  if (!CheckOverlap(dates)) {
    QV_MessageBox(m_pProjekt, IDS_FPM_SPECIAL_OVERLAP, MB_ICONEXCLAMATION);
    return;
  }
  RegisterDates(dates);
  CFpmSerieDlg::OnOK();
}

// Enters the dates as skipped days in the regular schedule's weekday and holiday parts and as
// execution days in the special one, so that the two do not both claim a day.
void CSonderFahrplanDlg::RegisterDates(CUserEvTriggerList& dates) {
  for (int nWeekday = 1; nWeekday <= CFahrplan::kHolidayWeekday; ++nWeekday) {
    if (CFahrplan* pPart = m_pRegular->FindDefaultDaySchedule(nWeekday)) pPart->AddSkippedDays(dates);
  }
  if (m_pSpecial != nullptr) m_pSpecial->AddExecutionDaysOwn(dates);
}
