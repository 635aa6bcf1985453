#include "platform/afx_splitter.h"

#include <algorithm>

#include "platform/ui_cursor.h"
#include "platform/ui_display.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

namespace {

constexpr int kMaxGrid = 16;

// Gives each row (column) its size: its ideal size, nothing when that is below its minimum,
// never more than what is left; the last one takes the rest.
template <typename Info>
void LayoutAxis(std::vector<Info>& info, int count, int total, int gap) {
  int pos = 0;
  for (int i = 0; i < count; ++i) {
    const int remaining = std::max(0, total - pos);
    int size = info[i].nIdealSize < info[i].nMinSize ? 0 : info[i].nIdealSize;
    if (i == count - 1 || size > remaining) size = remaining;
    info[i].nCurSize = size;
    pos += size + gap;
  }
}

// Moves the bar after item i of an axis to `edge` (the item's new far edge): the item and the
// one after it share their space, each collapsing when it falls below its minimum. The item
// after it keeps its far edge unless it is the last, which takes the rest anyway.
template <typename Info>
void TrackAxis(std::vector<Info>& info, int count, int i, int start, int edge, int gap) {
  const int nextEnd = start + info[i].nCurSize + gap + info[i + 1].nCurSize;
  const int size = std::clamp(edge, start, std::max(start, nextEnd - gap)) - start;
  info[i].nIdealSize = size < info[i].nMinSize ? 0 : size;
  if (i + 1 < count - 1) {
    const int next = nextEnd - (start + info[i].nIdealSize + gap);
    info[i + 1].nIdealSize = next < info[i + 1].nMinSize ? 0 : next;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || nRows < 1 || nRows > kMaxGrid || nCols < 1 || nCols > kMaxGrid || m_hWnd) return FALSE;
  m_nMaxRows = m_nRows = nRows;
  m_nMaxCols = m_nCols = nCols;
  m_rowInfo.assign(static_cast<size_t>(nRows), CRowColInfo{});
  m_colInfo.assign(static_cast<size_t>(nCols), CRowColInfo{});
  m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
  m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
  // Without a frame to place it, the splitter fills its parent's client area.
  CRect rect;
  pParentWnd->GetClientRect(&rect);
  const DWORD style = (dwStyle & ~(WS_HSCROLL | WS_VSCROLL)) | WS_CHILD | WS_CLIPCHILDREN;
  if (!CreateEx(0, nullptr, nullptr, style, rect, pParentWnd, nID)) return FALSE;
  if (m_bHasHScroll) createScrollBars(SBS_HORZ, nCols, AFX_IDW_HSCROLL_FIRST);
  if (m_bHasVScroll) createScrollBars(SBS_VERT, nRows, AFX_IDW_VSCROLL_FIRST);
  return TRUE;
}

void CSplitterWnd::createScrollBars(UINT barStyle, int count, int firstId) {
  for (int i = 0; i < count; ++i) {
    ::CreateWindowEx(0, u"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | barStyle, 0, 0, 0, 0, m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(firstId + i)), nullptr, nullptr);
  }
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
  if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col)) return FALSE;
  m_colInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
  m_rowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
  CObject* object = pViewClass->CreateObject();
  auto* wnd = dynamic_cast<CWnd*>(object);
  if (!wnd) {
    delete object;
    return FALSE;
  }
  const CRect rect(0, 0, 0, 0);
  if (!wnd->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, rect, this,
                   static_cast<UINT>(IdFromRowCol(row, col)), pContext)) {
    // A view deletes itself when its creation fails; any other window object is ours.
    if (!dynamic_cast<CView*>(wnd)) delete wnd;
    return FALSE;
  }
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  cyCur = m_rowInfo.at(static_cast<size_t>(row)).nCurSize;
  cyMin = m_rowInfo.at(static_cast<size_t>(row)).nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  m_rowInfo.at(static_cast<size_t>(row)).nIdealSize = cyIdeal;
  m_rowInfo.at(static_cast<size_t>(row)).nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = m_colInfo.at(static_cast<size_t>(col)).nCurSize;
  cxMin = m_colInfo.at(static_cast<size_t>(col)).nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  m_colInfo.at(static_cast<size_t>(col)).nIdealSize = cxIdeal;
  m_colInfo.at(static_cast<size_t>(col)).nMinSize = cxMin;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
  if (!pWnd || !m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  const int offset = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
  const int row = offset / 16;
  const int col = offset % 16;
  if (offset < 0 || row >= m_nRows || col >= m_nCols) return FALSE;
  if (pRow) *pRow = row;
  if (pCol) *pCol = col;
  return TRUE;
}

CRect CSplitterWnd::insideRect() const {
  CRect rect;
  GetClientRect(&rect);
  if (m_bHasHScroll) rect.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (m_bHasVScroll) rect.right -= GetSystemMetrics(SM_CXVSCROLL);
  rect.DeflateRect(m_cxBorder, m_cyBorder);
  return rect;
}

int CSplitterWnd::colLeft(int col) const {
  int x = insideRect().left;
  for (int c = 0; c < col; ++c) x += m_colInfo[static_cast<size_t>(c)].nCurSize + m_cxSplitterGap;
  return x;
}

int CSplitterWnd::rowTop(int row) const {
  int y = insideRect().top;
  for (int r = 0; r < row; ++r) y += m_rowInfo[static_cast<size_t>(r)].nCurSize + m_cySplitterGap;
  return y;
}

void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || m_nRows < 1 || m_nCols < 1) return;
  const CRect inside = insideRect();
  LayoutAxis(m_colInfo, m_nCols, inside.Width(), m_cxSplitterGap);
  LayoutAxis(m_rowInfo, m_nRows, inside.Height(), m_cySplitterGap);
  CRect client;
  GetClientRect(&client);
  for (int row = 0; row < m_nRows; ++row) {
    const int cy = m_rowInfo[static_cast<size_t>(row)].nCurSize;
    for (int col = 0; col < m_nCols; ++col) {
      const int cx = m_colInfo[static_cast<size_t>(col)].nCurSize;
      if (CWnd* pane = GetPane(row, col)) pane->MoveWindow(colLeft(col), rowTop(row), cx, cy, TRUE);
      if (m_bHasHScroll && row == 0) {
        if (CWnd* bar = GetDlgItem(AFX_IDW_HSCROLL_FIRST + col)) {
          const int cyBar = GetSystemMetrics(SM_CYHSCROLL);
          bar->MoveWindow(colLeft(col), client.bottom - cyBar, cx, cyBar, TRUE);
        }
      }
    }
    if (m_bHasVScroll) {
      if (CWnd* bar = GetDlgItem(AFX_IDW_VSCROLL_FIRST + row)) {
        const int cxBar = GetSystemMetrics(SM_CXVSCROLL);
        bar->MoveWindow(client.right - cxBar, rowTop(row), cxBar, cy, TRUE);
      }
    }
  }
  Invalidate();
}

int CSplitterWnd::HitTest(CPoint pt) const {
  const CRect inside = insideRect();
  if (!inside.PtInRect(pt)) return noHit;
  int col = -1;
  for (int c = 0; c + 1 < m_nCols && col < 0; ++c) {
    const int x = colLeft(c) + m_colInfo[static_cast<size_t>(c)].nCurSize;
    if (pt.x >= x && pt.x < x + m_cxSplitterGap) col = c;
  }
  int row = -1;
  for (int r = 0; r + 1 < m_nRows && row < 0; ++r) {
    const int y = rowTop(r) + m_rowInfo[static_cast<size_t>(r)].nCurSize;
    if (pt.y >= y && pt.y < y + m_cySplitterGap) row = r;
  }
  if (col >= 0 && row >= 0) return splitterIntersection1 + row * 15 + col;
  if (col >= 0) return hSplitterBar1 + col;
  if (row >= 0) return vSplitterBar1 + row;
  return noHit;
}

void CSplitterWnd::setTrackCursor(int ht) const {
  LPCTSTR shape = nullptr;
  if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
    shape = IDC_SIZEALL;
  } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
    shape = IDC_SIZEWE;
  } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
    shape = IDC_SIZENS;
  }
  ::SetCursor(::LoadCursor(nullptr, shape ? shape : IDC_ARROW));
}

void CSplitterWnd::StartTracking(int ht) {
  if (ht < vSplitterBar1) return;
  m_htTrack = ht;
  m_bTracking = TRUE;
  SetCapture();
  setTrackCursor(ht);
}

void CSplitterWnd::StopTracking(BOOL /*bAccept*/) {
  // The sizes follow the pointer while it moves, so there is nothing left to apply.
  if (!m_bTracking) return;
  m_bTracking = FALSE;
  m_htTrack = noHit;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
  if (col < 0 || col + 1 >= m_nCols) return;
  TrackAxis(m_colInfo, m_nCols, col, colLeft(col), x, m_cxSplitterGap);
}

void CSplitterWnd::TrackRowSize(int y, int row) {
  if (row < 0 || row + 1 >= m_nRows) return;
  TrackAxis(m_rowInfo, m_nRows, row, rowTop(row), y, m_cySplitterGap);
}

void CSplitterWnd::OnLButtonDown(UINT, POINT point) {
  if (m_bTracking) return;
  const int ht = HitTest(point);
  if (ht < vSplitterBar1) return;
  // The offset from the pointer to the bars' top-left corner keeps the bar under the
  // pointer where it was grabbed.
  int col = -1;
  int row = -1;
  if (ht >= splitterIntersection1) {
    row = (ht - splitterIntersection1) / 15;
    col = (ht - splitterIntersection1) % 15;
  } else if (ht >= hSplitterBar1) {
    col = ht - hSplitterBar1;
  } else {
    row = ht - vSplitterBar1;
  }
  m_ptTrackOffset.x = col >= 0 ? point.x - (colLeft(col) + m_colInfo[static_cast<size_t>(col)].nCurSize) : 0;
  m_ptTrackOffset.y = row >= 0 ? point.y - (rowTop(row) + m_rowInfo[static_cast<size_t>(row)].nCurSize) : 0;
  StartTracking(ht);
}

void CSplitterWnd::OnMouseMove(UINT, POINT point) {
  if (!m_bTracking) {
    setTrackCursor(HitTest(point));
    return;
  }
  const int ht = m_htTrack;
  if (ht >= splitterIntersection1) {
    TrackColumnSize(point.x - m_ptTrackOffset.x, (ht - splitterIntersection1) % 15);
    TrackRowSize(point.y - m_ptTrackOffset.y, (ht - splitterIntersection1) / 15);
  } else if (ht >= hSplitterBar1) {
    TrackColumnSize(point.x - m_ptTrackOffset.x, ht - hSplitterBar1);
  } else {
    TrackRowSize(point.y - m_ptTrackOffset.y, ht - vSplitterBar1);
  }
  RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT, POINT) { StopTracking(TRUE); }

LRESULT CSplitterWnd::OnCaptureChanged(WPARAM, LPARAM) {
  // Another window took the pointer: the drag ends where it stands.
  if (m_bTracking && ::GetCapture() != m_hWnd) {
    m_bTracking = FALSE;
    m_htTrack = noHit;
  }
  return 0;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  OnDrawSplitter(&dc);
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  // Each pane sits in a sunken two-pixel edge.
  for (int row = 0; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      const int cx = m_colInfo[static_cast<size_t>(col)].nCurSize;
      const int cy = m_rowInfo[static_cast<size_t>(row)].nCurSize;
      if (cx <= 0 || cy <= 0) continue;
      CRect edge(colLeft(col), rowTop(row), colLeft(col) + cx, rowTop(row) + cy);
      edge.InflateRect(1, 1);
      pDC->Draw3dRect(&edge, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
      edge.InflateRect(1, 1);
      pDC->Draw3dRect(&edge, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
  }
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CFrameWnd* frame = vyn::ParentFrameOf(this);
  CWnd* view = frame ? static_cast<CWnd*>(frame->GetActiveView()) : CWnd::GetFocus();
  return view && IsChildPane(view, pRow, pCol) ? view : nullptr;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  CFrameWnd* frame = vyn::ParentFrameOf(this);
  if (auto* view = dynamic_cast<CView*>(pane); view && frame) {
    frame->SetActiveView(view);
  } else {
    pane->SetFocus();
  }
}

void CSplitterWnd::ActivateNext(BOOL bPrev) {
  int row = 0;
  int col = 0;
  if (!GetActivePane(&row, &col)) return;
  const int cells = m_nRows * m_nCols;
  int index = row * m_nCols + col;
  for (int step = 1; step < cells; ++step) {
    index = (index + (bPrev ? cells - 1 : 1)) % cells;
    if (CWnd* pane = GetPane(index / m_nCols, index % m_nCols)) {
      SetActivePane(index / m_nCols, index % m_nCols, pane);
      return;
    }
  }
}

void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pane = GetPane(row, col);
  if (!pane) return;
  CWnd* active = GetActivePane();
  if (active && active->m_hWnd == pane->m_hWnd) ActivateNext(FALSE);
  pane->DestroyWindow();
}
