// CObjektAuswahlDlg: the dialog "Selection" in which the operator chooses child schedules of a
// schedule. In the two-list mode the upper list offers the children and the lower list holds
// the choice, filled with "Add" and emptied with "Remove"; in the pick-only mode the operator
// selects in the upper list alone. OK appends the choice to the caller's list.
#pragma once

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "vynor/App/VynDlg.h"

class CFahrplan;

inline constexpr UINT IDC_FPM_SEL_EXISTING_LABEL = 1553;
inline constexpr UINT IDC_FPM_SEL_CHOSEN_LABEL = 1554;
inline constexpr UINT IDC_FPM_SEL_EXISTING = 1794;
inline constexpr UINT IDC_FPM_SEL_CHOSEN = 1795;
inline constexpr UINT IDC_FPM_SEL_EXISTING_UP = 1298;
inline constexpr UINT IDC_FPM_SEL_EXISTING_DOWN = 1300;
inline constexpr UINT IDC_FPM_SEL_CHOSEN_UP = 1786;
inline constexpr UINT IDC_FPM_SEL_CHOSEN_DOWN = 1785;
inline constexpr UINT IDC_FPM_SEL_ADD = 1783;
inline constexpr UINT IDC_FPM_SEL_REMOVE = 1784;

class CObjektAuswahlDlg : public CVynDlg {
 public:
  // The result list (not owned) is shown in the lower list at the start and extended on OK.
  CObjektAuswahlDlg(CWnd* pParentWnd, CFahrplan* pFahrplan, CObList* pResult, BOOL bPickOnly, BOOL bSingle);

  // An entry's text: the name as the lists show it, translated through the project.
  CString DisplayText(const CString& strName) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Pick-only: the selected entries of the upper list; otherwise every entry of the lower
  // list. Objects the result list held already stay in it.
  void OnOK() override;

  // Each selected schedule of the upper list that the lower list has no entry of its name for
  // is appended there under its name.
  void OnAdd();
  void OnRemove();
  void OnExistingUp() { MoveSelection(m_existing, -1); }
  void OnExistingDown() { MoveSelection(m_existing, 1); }
  void OnChosenUp() { MoveSelection(m_chosen, -1); }
  void OnChosenDown() { MoveSelection(m_chosen, 1); }
  void OnItemChanging(NMHDR* pNotify, LRESULT* pResult);
  void OnExistingDoubleClick(NMHDR*, LRESULT* pResult);
  void OnChosenDoubleClick(NMHDR*, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void InsertEntry(CListCtrl& list, const CString& strText, CObject* pObject);
  // The first selected entry gives up its selection to its neighbour in the step's direction
  // (staying at the ends); without a selection up takes the first entry, down the last.
  void MoveSelection(CListCtrl& list, int nStep);
  // Appends the list's objects (only the selected ones with the flag) that the result list lacks.
  BOOL CollectSelection(const CListCtrl& list, BOOL bSelectedOnly);
  void HideTwoListControls();

  BOOL m_bSingle;
  BOOL m_bPickOnly;
  CFahrplan* m_pFahrplan;
  CObList* m_pResult;
  CListCtrl m_existing;
  CListCtrl m_chosen;
};
