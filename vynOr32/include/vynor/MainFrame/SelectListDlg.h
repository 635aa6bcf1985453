// A modal list of named choices that looks like a drop-down menu: the entry under the pointer is
// highlighted and lifting the pointer chooses it. An optional last entry counts down seconds;
// when the count-down ends the dialog closes with that entry's data (-1).
#pragma once

#include "platform/afx_ctl.h"
#include "platform/afx_map.h"
#include "vynor/App/VynDlg.h"

// A list box whose items follow the pointer; lifting the pointer sends IDOK to the parent.
// Its items are fixed-height, owner-drawn, with strings.
class CHoverListBox : public CListBox {
 public:
  CHoverListBox() = default;

  BOOL IsTracking() const { return m_bTracking; }
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT, CPoint) {}
  void OnLButtonUp(UINT nFlags, CPoint point);
  HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_bTracking = FALSE;
};

class CSelectListDlg : public CVynDlg {
 public:
  CSelectListDlg(CProjekt* pProjekt, CWnd* pParentWnd);

  // An existing id gets the new name.
  void AddItem(const CString& name, LONG nId);
  // The last entry; with seconds (0..3600) and a "%" in the text it counts down: the text before
  // the character ahead of the "%", the seconds, then the text after the "%".
  void SetLastItem(const CString& text, LONG nData, LONG nSekunden, BOOL bLastOnCancel);
  // Runs the dialog: the chosen entry's id, or -1.
  LONG GetSelection();

  const CString& GetLastText() const { return m_strLastText; }
  const CString& GetSuffix() const { return m_strSuffix; }
  LONG GetRemaining() const { return m_nRemaining; }
  CHoverListBox& GetList() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CString LastEntryText() const;
  // Adds the text as an item with the data and widens the widest extent to it.
  void AddMeasured(CDC& dc, const CString& text, LONG nData, int& nWidest);

  CPoint m_position;
  LONG m_nResult = -1;
  CMap<LONG, LONG, CString, LPCTSTR> m_entries{10};
  CString m_strLastText;
  CString m_strSuffix;
  LONG m_nLastData = -1;
  LONG m_nRemaining = 0;
  LONG m_nInitial = 0;
  UINT_PTR m_nTimer = 0;
  BOOL m_bLastOnCancel = FALSE;
  BOOL m_bCountdownText = FALSE;
  CHoverListBox m_list;
};
