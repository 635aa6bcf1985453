// The authorization levels of the predefined actions and the names of the levels:
// CFunctionAuthPage lists the actions with their levels and changes them; CAuthLevelPage lists
// the 128 levels with their names, to pick one or, without a level to pick, to rename them in
// place through CNameListCtrl and its edit CNameEdit. The names are project settings
// (USERGRPNAMES).
#pragma once

#include <memory>

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"

class CNameEdit;
class CUserListe;

class CFunctionAuthPage : public CvynOrPage {
 public:
  // pListe: the list that reports the change (may be null); the levels are the project's list's.
  CFunctionAuthPage(CProjekt* pProjekt, CUserListe* pListe);

  BOOL OnInitDialog() override;
  // Writes every row's level back, saves the user list once and reports the change.
  void OnOK() override;
  void OnChange();

  // A row's item data: the action kind in the low word, its level in the high word.
  static DWORD_PTR RowData(int nKind, int nLevel) {
    return static_cast<DWORD_PTR>(static_cast<DWORD>(nKind & 0xFFFF) | (static_cast<DWORD>(nLevel) << 16));
  }

 protected:
  void OnItemChanged(NMHDR*, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CString LevelName(int nLevel) const;

  CProjektPtr m_Projekt;
  CListCtrl m_list;
  CUserListe* m_pListe;
};

// The list of the level names that edits a name in place: a double click on the number, a click
// on the name of the row already marked, or F2.
class CNameListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CNameListCtrl)

 public:
  explicit CNameListCtrl(CProjekt* pProjekt) : m_Projekt(pProjekt) {}

  // Starts editing the name of the row; null when the row cannot be shown.
  CNameEdit* EditSubLabel(int nRow);
  // The row under the point in report view, with its column in *pColumn; -1 when none.
  int HitTestEx(CPoint point, int* pColumn) const;
  // Shows the new name of the row and stores it as the name of its level.
  void CommitName(int nRow, const CString& text);
  int GetEditRow() const { return m_nEditRow; }

 protected:
  void OnLButtonDblClk(UINT nFlags, POINT point);
  void OnLButtonDown(UINT nFlags, POINT point);
  BOOL OnKeyDownNotify(NMHDR* pNotify, LRESULT* pResult);
  // Scrolling ends an edit first.
  LRESULT OnScroll(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CProjektPtr m_Projekt;
  int m_nEditRow = -1;
};

// The edit over a level's name; it commits when it loses the focus (unless Escape cancelled it
// or it is empty) and then goes, deleting itself.
class CNameEdit : public CEditKbd {
 public:
  CNameEdit(CProjekt* pProjekt, CNameListCtrl* pList, int nRow, const CString& text);

 protected:
  LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);
  LRESULT OnEndEdit(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  // Ends this edit (it loses the focus) and edits another row of the list.
  void EditOther(int nRow);

  CProjektPtr m_Projekt;
  CString m_strText;
  BYTE m_byCancelled = 0;
  int m_nRow;
  CNameListCtrl* m_pList;
};

class CAuthLevelPage : public CvynOrPage {
 public:
  // pLevel: the level to pick (after OK the picked one, -1 for none); null to rename levels.
  CAuthLevelPage(CProjekt* pProjekt, int* pLevel);
  ~CAuthLevelPage() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnRename();
  CListCtrl& GetList() { return *m_pList; }

 protected:
  void OnItemChanged(NMHDR*, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CProjektPtr m_Projekt;
  int* m_pLevel;
  int m_nInitialLevel;
  std::unique_ptr<CListCtrl> m_pList;
};
