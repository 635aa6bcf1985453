// The grid kit's drawing: the cells by area (scrolled, fixed rows, fixed columns, corner), the
// grid lines, and the title tip window.
#include <algorithm>

#include "GridCtrlPrivate.h"

namespace {

const char16_t kTitleTipClass[] = u"VynGridTitleTip";
// The gap between the tip's frame and its text. ShowTitleTip adds it on both sides when it sizes
// the window and TitleTipProc takes it off again when it draws, so both must use this one value.
constexpr int kTipPadding = 2;
// Shared by the measuring in ShowTitleTip and the drawing in TitleTipProc. If the two used
// different flags, tabs or ampersands would take a different width and the text would no longer
// match its window.
constexpr UINT kTipTextFormat = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;

// The tip: its text in the info colours, in the font kept in its user data.
LRESULT CALLBACK TitleTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      // Mouse input passes through to the window of the same thread beneath, so a tip lying over
      // its cell does not take the pointer away from the grid.
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      // WM_PAINT fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
      FrameRect(dc, &r, GetSysColorBrush(COLOR_INFOTEXT));
      InflateRect(&r, -kTipPadding, -kTipPadding);
      const int length = GetWindowTextLength(hwnd);
      // One extra character makes room for the terminating null that GetWindowText writes; the
      // resize then cuts the string to the count really copied, which leaves the null out.
      std::u16string text(static_cast<size_t>(length) + 1, u'\0');
      text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), length + 1)));
      // The font is only borrowed from the user data, where ShowTitleTip puts it before the window
      // is shown. The old object goes back into the DC before EndPaint.
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(GetWindowLongPtr(hwnd, GWL_USERDATA)));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, kTipTextFormat);
      SelectObject(dc, old);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

const char16_t* TitleTipClass() {
  // The static initialiser runs the registration once, on the first call, and later calls reuse
  // its result. A failed registration is remembered too and gives null each time.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = TitleTipProc;
    wc.lpszClassName = kTitleTipClass;
    return RegisterClass(&wc) != 0;
  }();
  return registered ? kTitleTipClass : nullptr;
}

}  // namespace

void CGridCtrl::OnPaint() {
  // The paint DC is made even while drawing is off, because its BeginPaint validates the update
  // region; without it Windows would keep sending WM_PAINT. What is skipped here is painted after
  // SetRedraw turns drawing on and refreshes.
  CPaintDC dc(this);
  if (m_bAllowDraw) OnDraw(&dc);
}

LRESULT CGridCtrl::OnEraseBkgnd(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 1; }  // OnDraw covers it all

void CGridCtrl::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(client);
  pDC->FillSolidRect(client, GetSysColor(COLOR_WINDOW));
  // Clamped to the client area, so that in a window smaller than its fixed cells the scrolled
  // areas become empty and are skipped.
  const int fixedWidth = std::min<int>(FixedWidth(), client.right);
  const int fixedHeight = std::min<int>(FixedHeight(), client.bottom);
  struct Area {
    bool fixedRows;
    bool fixedCols;
    CRect clip;
  };
  // The scrolled cells first, so that the fixed cells are never covered.
  const Area areas[] = {
      {false, false, CRect(fixedWidth, fixedHeight, client.right, client.bottom)},
      {true, false, CRect(fixedWidth, 0, client.right, fixedHeight)},
      {false, true, CRect(0, fixedHeight, fixedWidth, client.bottom)},
      {true, true, CRect(0, 0, fixedWidth, fixedHeight)},
  };
  for (const Area& area : areas) {
    if (area.clip.IsRectEmpty()) continue;
    // Each area narrows the clip region, so the state is saved and restored around it. Otherwise
    // the clips would intersect one another, and after the first area nothing more would show.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(area.clip);
    const int firstRow = area.fixedRows ? 0 : m_nFixedRows, endRow = area.fixedRows ? m_nFixedRows : GetRowCount();
    const int firstCol = area.fixedCols ? 0 : m_nFixedCols, endCol = area.fixedCols ? m_nFixedCols : GetColumnCount();
    for (int r = firstRow; r < endRow; ++r) {
      const int top = RowTop(r);
      // Tops grow with the row number, so the first row below the clip ends the loop. Rows wholly
      // above it, or of zero height, are skipped below; a row cut by the edge is still drawn and
      // clipped. The columns work the same way.
      if (top >= area.clip.bottom) break;
      if (top + m_rowHeights[r] <= area.clip.top || m_rowHeights[r] == 0) continue;
      for (int c = firstCol; c < endCol; ++c) {
        const int left = ColumnLeft(c);
        if (left >= area.clip.right) break;
        if (left + m_colWidths[c] > area.clip.left && m_colWidths[c] > 0) DrawCell(pDC, r, c);
      }
    }
    pDC->RestoreDC(saved);
  }
}

// Draws one cell at its current place, without checking the indexes: OnDraw stays within the
// counts and RedrawCell tests IsValid first. Fixed cells get the full rectangle and no grid lines
// from here.
void CGridCtrl::DrawCell(CDC* pDC, int nRow, int nCol) {
  CRect rect;
  GetCellRect(nRow, nCol, rect);
  CGridCellBase* cell = m_rows[nRow][nCol].get();
  if (cell->IsFixed()) {
    cell->Draw(pDC, nRow, nCol, rect, TRUE);
    return;
  }
  // The lines take the right and bottom pixels of the cell.
  CRect inner = rect;
  // The cell is kept off the pixels of its lines. With vertical lines, a cell from x = 0 to 50
  // draws in 0 to 49 and its line fills the pixel column at x = 49.
  if (m_nGridLines & GVL_VERT) inner.right -= 1;
  if (m_nGridLines & GVL_HORZ) inner.bottom -= 1;
  cell->Draw(pDC, nRow, nCol, inner, TRUE);
  if (m_nGridLines & GVL_VERT) pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), m_crGridLineColour);
  if (m_nGridLines & GVL_HORZ) pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, m_crGridLineColour);
}

// With a DC the cell is drawn at once; without one its rectangle is only invalidated and drawn at
// the next WM_PAINT. FALSE means nothing was done: no window, drawing off or a bad index.
BOOL CGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC) {
  if (!m_hWnd || !m_bAllowDraw || !IsValid(nRow, nCol)) return FALSE;
  if (pDC) {
    DrawCell(pDC, nRow, nCol);
    return TRUE;
  }
  CRect rect;
  GetCellRect(nRow, nCol, rect);
  InvalidateRect(rect, FALSE);
  return TRUE;
}

BOOL CGridCtrl::RedrawRow(int nRow) {
  if (!m_hWnd || !m_bAllowDraw || nRow < 0 || nRow >= GetRowCount()) return FALSE;
  CRect client;
  GetClientRect(client);
  // Spans the whole client width, so the fixed cells of the row are repainted along with the
  // scrolled ones.
  CRect row(client.left, RowTop(nRow), client.right, RowTop(nRow) + m_rowHeights[nRow]);
  InvalidateRect(row, FALSE);
  return TRUE;
}

void CGridCtrl::Refresh() {
  if (m_hWnd && m_bAllowDraw) Invalidate(FALSE);
}

// Drawing is a plain switch, not a counter: one call with TRUE turns it on again however many
// calls turned it off. The flag must be set before Refresh, which does nothing while it is off.
void CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars) {
  m_bAllowDraw = bAllowDraw;
  if (!bAllowDraw) return;
  if (bResetScrollBars) ResetScrollBars();
  Refresh();
}

// ---- title tips ----

void CGridCtrl::ShowTitleTip(CCellID cell) {
  // Must come before the cell is stored, because HideTitleTip resets m_titleTipCell.
  HideTitleTip();
  // The cell is looked at once while the pointer stays on it.
  m_titleTipCell = cell;
  CGridCellBase* pCell = GetCell(cell.row, cell.col);
  if (!m_bTitleTips || !pCell || !m_hWnd || IsEditing()) return;
  const CString tip = pCell->GetTipText();
  if (tip.IsEmpty()) return;
  CRect rect;
  GetCellRect(cell, rect);
  CClientDC dc(this);
  const CSize extent = pCell->GetTextExtent(tip, &dc);
  // A cell's own text is shown only when it does not fit the cell.
  const bool own = tip == pCell->GetText();
  // A single line that fits needs no tip. With a margin of 3 in a cell 60 wide, text up to 54 wide
  // is left alone. Text with a line break, or a tip that differs from the cell's text, goes on to
  // be shown.
  if (own && tip.Find(u'\n') < 0 && extent.cx + 2 * static_cast<int>(pCell->GetMargin()) <= rect.Width()) return;
  CRect tipRect = rect;
  if (!pCell->GetTipTextRect(tipRect)) return;
  ClientToScreen(tipRect);
  // The whole text, multi-line texts as their lines.
  HFONT font = vyn::itemview::FontOr(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  // DT_CALCRECT grows this empty rectangle to the text without drawing. A text of 80 by 16 then
  // gives a window of 84 by 20 with the padding.
  CRect measure(0, 0, 0, 0);
  {
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, font);
    ::DrawText(screen, tip.GetString(), tip.GetLength(), measure, kTipTextFormat | DT_CALCRECT);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
  }
  const int width = measure.Width() + 2 * kTipPadding, height = measure.Height() + 2 * kTipPadding;
  // Created without WS_VISIBLE, so that the font can be stored before the first paint.
  // SW_SHOWNOACTIVATE then shows it without taking activation from the grid.
  m_hTitleTip = CreateWindowEx(WS_EX_TOPMOST, TitleTipClass(), tip.GetString(), WS_POPUP, tipRect.left, tipRect.top,
                               width, height, m_hWnd, nullptr, nullptr, nullptr);
  if (!m_hTitleTip) return;
  SetWindowLongPtr(m_hTitleTip, GWL_USERDATA, reinterpret_cast<LONG_PTR>(font));
  ::ShowWindow(m_hTitleTip, SW_SHOWNOACTIVATE);
  SetTimer(kTitleTipTimer, 100);
}

void CGridCtrl::HideTitleTip() {
  m_titleTipCell = CCellID();
  if (!m_hTitleTip) return;
  HWND tip = m_hTitleTip;
  // The member is cleared before the window is destroyed, so a call that comes back here during
  // DestroyWindow finds no tip and returns.
  m_hTitleTip = nullptr;
  ::DestroyWindow(tip);
  if (m_hWnd) KillTimer(kTitleTipTimer);
}
