#include "qvtools/QV_SplitterWnd.h"

IMPLEMENT_DYNCREATE(QV_CSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(QV_CSplitterWnd, CSplitterWnd)
ON_MESSAGE(QV_WM_DELEGATEFUNCTION, OnDelegateFunction)
END_MESSAGE_MAP()

template <typename Fn>
void QV_CSplitterWnd::forEachPane(Fn fn) const {
  for (int row = 0; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      if (CWnd* pane = GetPane(row, col)) {
        if (fn(pane)) return;
      }
    }
  }
}

CWnd* QV_CSplitterWnd::GetPane(int row, int col) const { return CSplitterWnd::GetPane(row, col); }

BOOL QV_CSplitterWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  BOOL handled = FALSE;
  forEachPane([&](CWnd* pane) { return (handled = pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) != FALSE; });
  return handled || CSplitterWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL QV_CSplitterWnd::SendChildrenMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  forEachPane([&](CWnd* pane) {
    pane->SendMessage(message, wParam, lParam);
    return false;
  });
  return TRUE;
}

LRESULT QV_CSplitterWnd::OnDelegateFunction(WPARAM wParam, LPARAM) {
  SendChildrenMsg(WM_COMMAND, wParam, 0);
  return 0;
}

void QV_CSplitterWnd::ChangeView(int row, int col, CRuntimeClass* pViewClass) {
  CWnd* old = GetPane(row, col);
  CCreateContext context;
  context.m_pNewViewClass = pViewClass;
  context.m_pCurrentFrame = vyn::ParentFrameOf(old);
  // The new view takes the cell's present size rather than collapsing it.
  const CSize size(m_colInfo[static_cast<size_t>(col)].nCurSize, m_rowInfo[static_cast<size_t>(row)].nCurSize);
  DeleteView(row, col);
  CreateView(row, col, pViewClass, size, &context);
  RecalcLayout();
  if (CWnd* pane = GetPane(row, col)) pane->SendMessage(WM_INITIALUPDATE, 0, 0);
}

void QV_CSplitterWnd::DeleteColumn(int col) {
  if (col < 0 || col >= m_nCols) return;
  int activeRow = 0;
  int activeCol = 0;
  if (GetActivePane(&activeRow, &activeCol) && activeCol == col) {
    SetActivePane(activeRow, (col + 1) % m_nCols);
  }
  CWnd* scrollBar = m_bHasHScroll ? GetDlgItem(AFX_IDW_HSCROLL_FIRST + col) : nullptr;
  HWND scrollBarWnd = scrollBar ? scrollBar->m_hWnd : nullptr;
  for (int row = 0; row < m_nRows; ++row) {
    DeleteView(row, col);
    for (int c = col + 1; c < m_nCols; ++c) {
      if (CWnd* pane = GetPane(row, c)) pane->SetDlgCtrlID(IdFromRowCol(row, c - 1));
    }
  }
  if (m_bHasHScroll) {
    for (int c = col + 1; c < m_nCols; ++c) {
      if (CWnd* bar = GetDlgItem(AFX_IDW_HSCROLL_FIRST + c)) bar->SetDlgCtrlID(AFX_IDW_HSCROLL_FIRST + c - 1);
    }
  }
  --m_nCols;
  if (scrollBarWnd) ::DestroyWindow(scrollBarWnd);
  RecalcLayout();
}

bool QV_CSplitterWnd::AttachWndToPane(int row, int col, CWnd* pWnd, bool bDeleteOld) {
  CWnd* old = GetPane(row, col);
  if (!pWnd || (old && old->m_hWnd == pWnd->m_hWnd)) return false;
  pWnd->SetDlgCtrlID(IdFromRowCol(row, col));
  if (!old) return true;
  if (!bDeleteOld) {
    // A kept pane gives up the identifier, so that the cell finds the new one.
    old->SetDlgCtrlID(0);
  } else if (CWnd::FromHandlePermanent(old->m_hWnd) == old) {
    delete old;
  } else {
    // A window without an object of its own: only the window can go.
    ::DestroyWindow(old->m_hWnd);
  }
  return true;
}
