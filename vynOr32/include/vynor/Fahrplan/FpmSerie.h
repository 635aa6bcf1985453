// The series of days of the scheduler: four pattern panels (daily, weekly, monthly, yearly)
// that propose an end date and list the dates of their series, the series dialog that hosts
// them behind a start date, an end date and the pattern's radio group, and the dialog "Create
// special schedule", which registers the series' dates as the special schedule's own dates and
// as exception dates of the regular schedule's weekday and holiday parts.
#pragma once

#include <memory>

#include "platform/afx_cmnctrl.h"
#include "platform/framework.h"
#include "qvtools/QV_LTime.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Fahrplan/FpmSerieTexts.h"
#include "vynor/MainFrame/EditKbd.h"

class CFahrplan;
class CUserEvTriggerList;

// A child panel without caption that describes one kind of series.
class CFpmSeriesPanel : public CVynDlg {
 public:
  CFpmSeriesPanel(CWnd* pParent, CProjekt* pProjekt, UINT nIDTemplate);

  // The end date the panel proposes for the start date.
  virtual void ProposeEnd(const CLTime& start, CLTime& end) = 0;
  // Empties the list (the times it held stay with their owner), reads the controls and appends,
  // in ascending order, a new time for each date of the series from the start through the end.
  // FALSE, with the list empty, when the controls do not hold a valid pattern.
  BOOL CollectDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates);

 protected:
  // The keyboard style of the panels' number edits.
  static constexpr DWORD kNumberKbdStyle = 0x2001;

  virtual void AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) = 0;
  // The day spin's range 1 to 31, when the template has the spin.
  void SetDaySpinRange();
};

class CFpmDailyPanel : public CFpmSeriesPanel {
 public:
  enum { kEveryDay = 0, kWorkingDays = 1 };

  CFpmDailyPanel(CWnd* pParent, CProjekt* pProjekt);

  // The start plus 14 days.
  void ProposeEnd(const CLTime& start, CLTime& end) override;

  int Mode = kEveryDay;
  // In days, 1 to 31.
  int Interval = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Every n-th day from the start, with the start's time of day; in working-day mode only those
  // of them that are Monday to Friday and no holiday of the scheduler.
  void AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) override;
  void OnModeClicked() { UpdateData(TRUE); }
  DECLARE_MESSAGE_MAP()

 private:
  CEditKbd m_editInterval;
};

class CFpmWeeklyPanel : public CFpmSeriesPanel {
 public:
  // Today's weekday is set.
  CFpmWeeklyPanel(CWnd* pParent, CProjekt* pProjekt);

  // The start plus 7 days; the start's weekday alone is set.
  void ProposeEnd(const CLTime& start, CLTime& end) override;
  // Reads the controls and copies the seven days, Sunday first.
  BOOL GetWeekdays(LONG weekdays[7]);

  // Sunday first.
  int Days[7] = {};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Each day from the start through the end whose weekday is set, at midnight.
  void AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) override;
};

class CFpmMonthlyPanel : public CFpmSeriesPanel {
 public:
  CFpmMonthlyPanel(CWnd* pParent, CProjekt* pProjekt);

  // The first day of the month after the next one.
  void ProposeEnd(const CLTime& start, CLTime& end) override;

  // 1 to 31; both start at 0, which the controls' check refuses.
  int Day = 0;
  // In months, 1 to 12.
  int Interval = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The day of every interval-th month from the start's month on (in the start's month also
  // when it lies before the start), at midnight; a month without that day is left out.
  void AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) override;

 private:
  CEditKbd m_editDay;
  CEditKbd m_editInterval;
};

class CFpmYearlyPanel : public CFpmSeriesPanel {
 public:
  // Today's day and month.
  CFpmYearlyPanel(CWnd* pParent, CProjekt* pProjekt);

  // From the first day of the start's month two steps of 364 days, or 365 when the year after
  // the running date's is a leap year.
  void ProposeEnd(const CLTime& start, CLTime& end) override;

  // 1 to 31.
  int Day = 1;
  // 0 January to 11 December.
  int Month = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // FALSE without the month list.
  BOOL OnInitDialog() override;
  // The month and day in each year from the start's year on, at midnight (also in the start's
  // year when it lies before the start); a year without that day (29 February) is left out.
  void AppendDates(const CLTime& start, const CLTime& end, CUserEvTriggerList& dates) override;

 private:
  CEditKbd m_editDay;
};

// The common base of the dialogs that turn a date range and a pattern into a list of dates.
// A derived template holds the pattern radios 1754 to 1757, the panels' placeholder 1553, the
// date pickers 1871 (start) and 1872 (end) and the buttons OK, Cancel and Help.
class CFpmSerieDlg : public CVynDlg {
 public:
  enum { kDaily = 0, kWeekly = 1, kMonthly = 2, kYearly = 3 };

  // Spans now to the same time tomorrow with the daily pattern. Without the editable flag the
  // pattern and its panels cannot be changed.
  CFpmSerieDlg(CWnd* pParent, CProjekt* pProjekt, UINT nIDTemplate, BOOL bPatternEditable);
  ~CFpmSerieDlg() override;

  // Reads the controls and lets the pattern's panel fill the list; the weekly pattern lists the
  // week from the start whatever the end is and copies its seven days (Sunday first) into the
  // out values. FALSE when the controls or the panel's pattern are not valid.
  virtual BOOL ComputeSeriesDates(CUserEvTriggerList& dates, LONG weekdays[7]);

  CFpmDailyPanel& GetDailyPanel() { return *m_pDaily; }
  CFpmWeeklyPanel& GetWeeklyPanel() { return *m_pWeekly; }
  CFpmMonthlyPanel& GetMonthlyPanel() { return *m_pMonthly; }
  CFpmYearlyPanel& GetYearlyPanel() { return *m_pYearly; }
  CFpmSeriesPanel& GetPanel(int nPattern);

  int Pattern = kDaily;
  CTime Start;
  CTime End;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { EndDialog(IDCANCEL); }
  // Shows the selected pattern's panel and lets it propose the end date, kept until the end
  // picker is read again.
  void OnPatternChanged();
  void OnPatternRadio(UINT) { OnPatternChanged(); }
  DECLARE_MESSAGE_MAP()

 private:
  void CreatePanels();
  void DisablePattern();

  std::unique_ptr<CFpmWeeklyPanel> m_pWeekly;
  std::unique_ptr<CFpmMonthlyPanel> m_pMonthly;
  std::unique_ptr<CFpmYearlyPanel> m_pYearly;
  std::unique_ptr<CFpmDailyPanel> m_pDaily;
  BOOL m_bPatternEditable;
};

// "Create special schedule" (template 131).
class CSonderFahrplanDlg : public CFpmSerieDlg {
 public:
  // The special schedule may be none.
  CSonderFahrplanDlg(CWnd* pParent, CFahrplan* pRegular, CFahrplan* pSpecial, BOOL bPatternEditable);

  // FALSE without a regular schedule or when one of the dates is an own date of one of its
  // special schedules.
  BOOL CheckOverlap(const CUserEvTriggerList& dates) const;

 protected:
  // Refuses an end before the start (3722), a pattern that gives no dates and dates that
  // overlap a special schedule (6098); else registers the dates and closes with OK.
  void OnOK() override;

 private:
  void RegisterDates(CUserEvTriggerList& dates);

  CFahrplan* m_pRegular;
  CFahrplan* m_pSpecial;
};
