// The period dialog "Period": what happens at the start and at the end of a switching period.
// It hosts two switching-point list panels, each a time picker and the rows (variables with
// their values, functions) switched at that time; the panels create their rows in a working
// copy of the schedule, and OK hands the collected rows to the schedule itself.
#pragma once

#include <memory>

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Fahrplan/FpmSerieTexts.h"

class CFahrplan;
class CFPZeile;

// From a panel to the period dialog, wParam 0: the list (CPtrList) of the rows just added, and
// the row being removed.
inline constexpr UINT WM_FPM_OBJECTS_ADDED = WM_USER + 267;
inline constexpr UINT WM_FPM_OBJECT_REMOVED = WM_USER + 268;

// One switching time and its rows (template 403). The start panel adds variables and
// functions; the end panel adds functions only and mirrors the start panel's binary
// variables, which are removed through the start panel.
class CSchaltpunktListeDlg : public CVynDlg {
 public:
  // The data-type masks of the variable selection: binary variables only (on/off points),
  // every class but the binary one (numeric points), and every class but binary and strings.
  static constexpr DWORD kBinaryTypes = 4;
  static constexpr DWORD kNumericTypes = 0xFFFFFFFB;
  static constexpr DWORD kNumberTypes = 0xFFFFFFBB;

  // The schedules list is handed through by the period dialog's caller; only its presence is
  // asked (functions are added only with one).
  CSchaltpunktListeDlg(CWnd* pParent, CFahrplan* pFahrplan, CObList* pSchedules, DWORD dwTypeMask, BOOL bEnd);
  ~CSchaltpunktListeDlg() override;

  // The frame's and the time label's text.
  void SetTitle(const CString& strTitle);
  // Whether an entry is a row of the same variable, or of the same function.
  BOOL Contains(const CFPZeile* pRow) const;
  // An entry per row of the list that is not shown yet; the others leave the list. The first
  // entry is selected afterwards.
  void AddObjects(CPtrList& rows);
  // An entry for a row of a binary variable that is not shown yet; FALSE for other rows.
  BOOL AddBinaryVariable(CFPZeile* pRow);
  // Deletes the entry of the row of a binary variable; FALSE for other rows or without one.
  BOOL RemoveObject(CFPZeile* pRow);

  CListCtrl& GetList() { return m_list; }
  BOOL IsEndPanel() const { return m_bEnd; }

  // The panel's switching time; now at construction.
  CTime Time;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Enter and Escape inside the panel end the period dialog directly.
  void OnOK() override;
  void OnCancel() override;
  void OnAddVariable();
  void OnAddFunction();
  void OnRemove();
  // The set value dialog for the selected variable row at the panel's time; on OK the row takes
  // the value and its entry shows it.
  void OnSetValue();
  // "Set value..." while that button is shown and enabled.
  void OnListDoubleClick(NMHDR* pNotify, LRESULT* pResult);
  void OnUp() { MoveSelection(-1); }
  void OnDown() { MoveSelection(1); }
  void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL IsBinaryRow(const CFPZeile& row) const;
  CString ActionText(const CFPZeile& row) const;
  void InsertEntry(CFPZeile* pRow);
  int FindEntry(const CFPZeile* pRow) const;
  // Set value with one entry selected, Remove with any; binary entries of the end panel and
  // function entries take no value, and binary entries are removed in the start panel only.
  void UpdateButtons();
  // The new rows go into the list and are reported to the period dialog.
  void ReportAdded(CPtrList& rows);
  void MoveSelection(int nStep);
  void EndPeriodDialog(int nResult);

  DWORD m_dwTypeMask;
  BOOL m_bEnd;
  CFahrplan* m_pFahrplan;
  CImageList m_images;
  CObList* m_pSchedules;
  CListCtrl m_list;
};

// "Period" (template 159). Equal start and end times show only the start panel: a numeric
// switching point has one time.
class CZeitraumDlg : public CVynDlg {
 public:
  // The dialog works on a copy of the schedule; the type mask goes to both panels.
  CZeitraumDlg(CWnd* pParent, CFahrplan* pFahrplan, CObList* pSchedules, DWORD dwTypeMask);
  ~CZeitraumDlg() override;

  void SetStartTime(const CTime& time) { m_pStart->Time = time; }
  void SetEndTime(const CTime& time) { m_pEnd->Time = time; }
  CTime GetStartTime() const { return m_pStart->Time; }
  CTime GetEndTime() const { return m_pEnd->Time; }
  // Every row the panels added, each once. They belong to the working copy: read them before
  // the dialog goes.
  CPtrList& GetAddedObjects() { return m_added; }

  CSchaltpunktListeDlg& GetStartPanel() { return *m_pStart; }
  CSchaltpunktListeDlg& GetEndPanel() { return *m_pEnd; }

 protected:
  BOOL OnInitDialog() override;
  // An end panel's time not after the start's is refused (6153); else the schedule takes the
  // rows it does not hold yet.
  void OnOK() override;
  LRESULT OnObjectsAdded(WPARAM, LPARAM lParam);
  LRESULT OnObjectRemoved(WPARAM, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CRect TakePlaceholder(int nId);

  CFahrplan* m_pFahrplan;
  std::unique_ptr<CFahrplan> m_pWorkingCopy;
  std::unique_ptr<CSchaltpunktListeDlg> m_pStart;
  std::unique_ptr<CSchaltpunktListeDlg> m_pEnd;
  CPtrList m_added{10};
};
