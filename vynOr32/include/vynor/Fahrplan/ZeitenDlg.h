// The dialog "Times", in which the operator maintains the switching times of a schedule's
// sub-schedules on a copy of the schedule (OK copies it back), and its preview table.
//
// CDizLScheduleTable shows one sub-schedule: a block of rows per switching time that is not the
// end of an on/off pair, the time and its values on the left, the partner end time and its
// values on the right. Edits of times, active flags and numeric values go into the schedule at
// once. CZeitenDlg chooses the sub-schedule, creates switching points through the period
// dialog, changes the variables and functions switched at a time and deletes times.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/afx_gridctrl.h"
#include "platform/framework.h"
#include "qvtools/QV_LTime.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Fahrplan/FPUhrzeitView.h"

class CFahrplan;
class CFPObjekt;
class CFPUhrzeit;

inline constexpr UINT IDC_FPM_TIMES_SCHEDULE = 1649;
inline constexpr UINT IDC_FPM_TIMES_TABLE = 1554;
inline constexpr UINT IDC_FPM_TIMES_UP = 1298;
inline constexpr UINT IDC_FPM_TIMES_DOWN = 1300;
inline constexpr UINT IDC_FPM_TIMES_ON_OFF = 1783;
inline constexpr UINT IDC_FPM_TIMES_NUMERIC = 1787;
inline constexpr UINT IDC_FPM_TIMES_VARIABLES = 1785;
inline constexpr UINT IDC_FPM_TIMES_FUNCTIONS = 1786;
inline constexpr UINT IDC_FPM_TIMES_DELETE = 1784;

// A period for new switching points: the times the period dialog opens with and hands back,
// the type mask of the variables it offers and the rows (CFPZeile pointers) it collected.
struct CFpmPeriod {
  CLTime start;
  CLTime end;
  DWORD dwTypeMask = 0;
  CPtrList rows;
};

// The period dialog on the schedule for the sub-schedules with the period's times and mask;
// TRUE when the operator confirmed it, its times and rows then in the period. The rows handed
// back are the schedule's own lines (the dialog adds the rows it collected to the schedule on
// OK), so that they outlive the dialog.
BOOL RunFpmPeriodDialog(CWnd* pParent, CFahrplan* pFahrplan, CObList& schedules, CFpmPeriod& period);

class CDizLScheduleTable : public CGridCtrl {
  DECLARE_DYNCREATE(CDizLScheduleTable)

 public:
  enum Column { kStartTime = 1, kStartActive, kStartName, kStartAction, kEndTime, kEndActive, kEndName, kEndAction };
  static constexpr int kColumns = 9;

  CDizLScheduleTable();
  ~CDizLScheduleTable() override;

  // Empties the table; with a schedule shows its switching times. 0.
  int ShowSchedule(CFahrplan* pFahrplan);
  // The schedule whose sub-schedules an end time moves between when it passes midnight.
  void SetOwnerSchedule(CFahrplan* pOwner) { m_pOwner = pOwner; }
  CFahrplan* GetSchedule() const { return m_pFahrplan; }
  // The switching time a time cell carries; none for other cells.
  CFPUhrzeit* GetCellTime(int nRow, int nCol) const;

 protected:
  int OnCreate(LPCREATESTRUCT pCreate);
  void OnSelChanging(NMHDR*, LRESULT* pResult) { *pResult = 0; }
  void OnBeginLabelEdit(NMHDR*, LRESULT* pResult) { *pResult = 0; }
  void OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void Rebuild();
  void SetTimeCell(int nRow, int nCol, CFPUhrzeitView* pRow);
  void SetReadOnlyText(int nRow, int nCol, LPCTSTR pszText, CObject* pData);
  void SetReadOnly(int nRow, int nCol);
  // The row's values from the row index on into the column and the two after it; the index
  // moves on by one per value.
  void FillValues(const CFPUhrzeitView& row, int nColumn, int nFirstRow, int& nRow);
  CFPUhrzeitView* FindRow(const GUID& timeGuid) const;
  void TakeEndTime(int nRow, int nCol, CFPUhrzeitView& endRow);
  void TakeNumber(int nRow, int nCol, CFPObjekt& value);

  CProjekt* m_pProjekt = nullptr;
  CFahrplan* m_pFahrplan = nullptr;
  CFahrplan* m_pOwner = nullptr;
  CFPUhrzeitViewList m_rows;
};

class CZeitenDlg : public CVynDlg {
 public:
  using Period = CFpmPeriod;

  // The schedule and the sub-schedule to show first are the caller's; the dialog edits a copy.
  CZeitenDlg(CWnd* pParentWnd, CFahrplan* pFahrplan, CFahrplan* pPreselected);
  ~CZeitenDlg() override;

  // The sub-schedule of the selected entry; none without one.
  CFahrplan* GetSelectedSchedule() const;
  CFahrplan* GetWorkingCopy() const { return m_pCopy; }
  CDizLScheduleTable* GetTable() const { return m_pTable; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // The period dialog on the working copy (RunFpmPeriodDialog).
  virtual BOOL RunPeriodDialog(CObList& schedules, Period& period);
  // The variable and function selections: the chosen objects are appended to the list.
  virtual BOOL SelectVariables(CPtrList& chosen, DWORD dwTypeMask);
  virtual BOOL SelectFunctions(CPtrList& chosen);

  void OnScheduleChanged();
  void OnGridSelChanged(NMHDR* pNotify, LRESULT* pResult);
  void OnCreateOnOff() { CreatePoints(TRUE); }
  void OnCreateNumeric() { CreatePoints(FALSE); }
  void OnVariables();
  void OnFunctions();
  void OnDelete();
  void OnUp() { MoveFocus(-1); }
  void OnDown() { MoveFocus(1); }
  DECLARE_MESSAGE_MAP()

 private:
  void FillScheduleBox();
  void CopyBack();
  void CreatePoints(BOOL bOnOff);
  // The switching time of the table's focus cell; none when the focus is on no time cell.
  CFPUhrzeit* FocusedTime() const;
  // Whether the time is the start or end of a pair: binary variables only then.
  BOOL IsPaired(const CFahrplan& fahrplan, const CFPUhrzeit& time) const;
  void AddVariableValues(CFahrplan& fahrplan, const CFPUhrzeit& time, const CPtrList& variables);
  void AddFunctionValues(CFahrplan& fahrplan, const CFPUhrzeit& time, const CPtrList& functions);
  void EnableTimeButtons(CFPUhrzeit* pTime);
  void MoveFocus(int nStep);

  CFahrplan* m_pCopy = nullptr;
  CFahrplan* m_pFahrplan;
  CFahrplan* m_pPreselected;
  CDizLScheduleTable* m_pTable = nullptr;
  CComboBox m_scheduleBox;
};
