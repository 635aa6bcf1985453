// A splitter window whose panes may be any windows and may be exchanged at run time: a pane's
// view can be replaced by a view of another class, a foreign window attached to a pane, a
// column removed; commands and messages reach every pane.
#pragma once

#include "platform/afx_splitter.h"

// Sends WM_COMMAND with the message's wParam to every pane (OnDelegateFunction).
#define QV_WM_DELEGATEFUNCTION (WM_USER + 0x109)

class QV_CSplitterWnd : public CSplitterWnd {
  DECLARE_DYNCREATE(QV_CSplitterWnd)
 public:
  QV_CSplitterWnd() = default;

  // Free for the splitter classes derived from this one; 0 after construction.
  DWORD m_dwUserData = 0;

  // The child window with the pane identifier of the cell, whatever its class; null when
  // there is none.
  virtual CWnd* GetPane(int row, int col) const;
  CSize GetSplitterSize() const { return CSize(m_cxSplitter, m_cySplitter); }
  CSize GetBorderSize() const { return CSize(m_cxBorder, m_cyBorder); }
  int HitTesting(CPoint pt) const { return HitTest(pt); }

  // Offers a command to every pane, row by row, before the splitter's own routing.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  // Sends the message to every pane, row by row; TRUE.
  virtual BOOL SendChildrenMsg(UINT message, WPARAM wParam, LPARAM lParam);
  // Replaces the cell's pane by a new view of the class, with the same pane identifier and
  // the cell's size, and sends it WM_INITIALUPDATE.
  virtual void ChangeView(int row, int col, CRuntimeClass* pViewClass);
  // Removes a column: its panes and scroll bar go, the panes and scroll bars to its right
  // move one column to the left.
  virtual void DeleteColumn(int col);
  // Makes the window the cell's pane (it must be a child of the splitter). The old pane is
  // deleted when bDeleteOld is set, else it stays without a pane identifier. False, and
  // nothing changed, when the window already is the pane.
  bool AttachWndToPane(int row, int col, CWnd* pWnd, bool bDeleteOld);

 protected:
  LRESULT OnDelegateFunction(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  template <typename Fn>
  void forEachPane(Fn fn) const;
};
