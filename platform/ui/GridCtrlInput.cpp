// The grid kit's input: its messages, scrolling, selection by mouse and keys, sizing rows and
// columns, in-place editing and dragging a selection.
#include <algorithm>

#include "GridCtrlPrivate.h"

namespace {

// Turns window messages into scrolling, selection, sizing, editing and drops. A button press sets
// m_mouseMode, mouse moves act on it, and the release reads and clears it before telling the
// parent what was selected and clicked. Keys move the focus with the same selection helpers as the
// mouse. An edit starts in EditCell and its text comes back to OnEndEditCell, where the cell or
// the parent can refuse it. The parent may change the grid during a notification, so ids are
// checked or cells fetched again afterwards.
constexpr int kEdgeSlack = 3;  // pixels either side of an edge that grab it for sizing

// The high bit tells whether the key is down; the low bit is only its toggle state.
bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_MESSAGE(WM_VSCROLL, OnVScroll)
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
  ON_MESSAGE(WM_SETFONT, OnSetFontMessage)
  ON_MESSAGE(WM_GETFONT, OnGetFontMessage)
  ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
END_MESSAGE_MAP()

int CGridCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The constructor's calls to ResetScrollBars did nothing for want of a window, so the bars get
  // their first ranges here.
  ResetScrollBars();
  return 0;
}

void CGridCtrl::OnDestroy() {
  // The editor and the title tip are closed while the window still exists; text being typed is
  // discarded.
  EndEditing(FALSE);
  HideTitleTip();
  CWnd::OnDestroy();
}

void CGridCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // Typed text is accepted rather than lost when the window changes size. The scroll limits depend
  // on the client size and are worked out again afterwards.
  EndEditing(TRUE);
  ResetScrollBars();
}

void CGridCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTitleTipTimer) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  // The tip's timer checks the cursor because no mouse move arrives once the pointer has left the
  // window. Outside the client area GetCellFromPt finds no cell, which differs from the tip's
  // cell, so the tip is hidden.
  CPoint cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  if (GetCellFromPt(cursor) != m_titleTipCell) HideTitleTip();
}

// Without these flags a dialog would use the arrow keys to move between its controls and the grid
// would not see them.
LRESULT CGridCtrl::OnGetDlgCode(WPARAM /*wParam*/, LPARAM /*lParam*/) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

LRESULT CGridCtrl::OnSetFontMessage(WPARAM wParam, LPARAM lParam) {
  m_hFont = reinterpret_cast<HFONT>(wParam);
  // Only the default height follows the new font; rows that already exist keep theirs until they
  // are resized.
  m_nDefCellHeight = vyn::itemview::LineHeight(vyn::itemview::FontOr(m_hFont)) + 2 * static_cast<int>(m_cellDefault.GetMargin());
  if (LOWORD(lParam)) Refresh();
  return 0;
}

LRESULT CGridCtrl::OnGetFontMessage(WPARAM /*wParam*/, LPARAM /*lParam*/) { return reinterpret_cast<LRESULT>(m_hFont); }

void CGridCtrl::SetFont(CFont* pFont, BOOL bRedraw) {
  // Goes through the message, so that a CFont and a plain WM_SETFONT end in the same handler.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), bRedraw);
}

// Losing the capture abandons the current sizing, selecting or dragging. ReleaseCapture also leads
// here, which is why OnLButtonUp copies the mode first.
LRESULT CGridCtrl::OnCaptureChanged(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  m_mouseMode = MouseMode::Nothing;
  return 0;
}

// ---- scrolling ----

void CGridCtrl::ResetScrollBars() {
  if (!m_hWnd || m_bResettingScrollBars) return;
  // Showing or hiding a bar resizes the client area, which comes back here.
  m_bResettingScrollBars = TRUE;
  // Two passes are needed because the first may show or hide a bar, which changes the area the
  // other bar's page was taken from.
  for (int pass = 0; pass < 2; ++pass) {
    const CRect area = ScrollArea();
    const int width = VirtualWidth() - FixedWidth(), height = VirtualHeight() - FixedHeight();
    // The range ends at width - 1 because Windows limits the position to the maximum less the page
    // plus 1. With 500 pixels of content in an area of 200, that is 499 - 200 + 1 = 300, the same
    // limit ScrollTo uses.
    SCROLLINFO horz{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, std::max(0, width - 1),
                    static_cast<UINT>(std::max<LONG>(0, area.Width())), 0, 0};
    SCROLLINFO vert{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, std::max(0, height - 1),
                    static_cast<UINT>(std::max<LONG>(0, area.Height())), 0, 0};
    ::SetScrollInfo(m_hWnd, SB_HORZ, &horz, TRUE);
    ::SetScrollInfo(m_hWnd, SB_VERT, &vert, TRUE);
  }
  m_bResettingScrollBars = FALSE;
  // The content may have shrunk or the area grown, so the old position is brought back within the
  // new limits.
  ScrollTo(m_scroll.x, m_scroll.y);
}

// Other code that scrolls comes through here, which clamps the target, so callers may pass
// positions beyond either end. When the position really changes, an open edit is accepted and the
// title tip hidden, since both belong to a place on the screen that is about to move.
void CGridCtrl::ScrollTo(int x, int y) {
  const CRect area = ScrollArea();
  const int maxX = std::max<int>(0, VirtualWidth() - FixedWidth() - area.Width());
  const int maxY = std::max<int>(0, VirtualHeight() - FixedHeight() - area.Height());
  const CPoint to(std::clamp(x, 0, maxX), std::clamp(y, 0, maxY));
  if (to == m_scroll) return;
  EndEditing(TRUE);
  HideTitleTip();
  m_scroll = to;
  if (m_hWnd) {
    ::SetScrollPos(m_hWnd, SB_HORZ, to.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, to.y, TRUE);
  }
  Refresh();
}

// Works out the wanted position without limiting it; ScrollTo does that. At position 10 with a
// line of 32, SB_LINEUP gives -22, which becomes 0.
int CGridCtrl::ScrollPos(int bar, WPARAM wParam, int line, int page) const {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(m_hWnd, bar, &si);
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return si.nPos - line;
    case SB_LINEDOWN: return si.nPos + line;
    case SB_PAGEUP: return si.nPos - page;
    case SB_PAGEDOWN: return si.nPos + page;
    case SB_THUMBTRACK:
    // The position is taken from SCROLLINFO because the one packed into wParam has only 16 bits.
    case SB_THUMBPOSITION: return si.nTrackPos;
    case SB_TOP: return 0;
    case SB_BOTTOM: return si.nMax;
    default: return si.nPos;
  }
}

LRESULT CGridCtrl::OnHScroll(WPARAM wParam, LPARAM /*lParam*/) {
  ScrollTo(ScrollPos(SB_HORZ, wParam, m_nDefCellWidth / 2, ScrollArea().Width()), m_scroll.y);
  return 0;
}

LRESULT CGridCtrl::OnVScroll(WPARAM wParam, LPARAM /*lParam*/) {
  ScrollTo(m_scroll.x, ScrollPos(SB_VERT, wParam, m_nDefCellHeight, ScrollArea().Height()));
  return 0;
}

// ---- mouse ----

int CGridCtrl::ColumnEdgeAt(CPoint point) const {
  // Columns are sized only from within the fixed rows, so a grid without fixed rows offers no
  // column edge.
  if (!m_bAllowColumnResize || point.y < 0 || point.y >= FixedHeight()) return -1;
  // The last column whose right edge is near wins, so that a hidden column can be pulled open
  // when that is allowed.
  int found = -1;
  for (int c = 0; c < GetColumnCount(); ++c) {
    if (m_colWidths[c] == 0 && !m_bHiddenColUnhide) continue;
    const int right = ColumnLeft(c) + m_colWidths[c];
    if (c >= m_nFixedCols && right <= FixedWidth()) continue;  // scrolled away under the fixed cells
    // An edge at 100 is grabbed from 97 to 103. A hidden column has the same right edge as the
    // column before it, so going on after a match lets the hidden one win.
    if (point.x >= right - kEdgeSlack && point.x <= right + kEdgeSlack) found = c;
  }
  return found;
}

int CGridCtrl::RowEdgeAt(CPoint point) const {
  // Works like ColumnEdgeAt, with rows grabbed from within the fixed columns.
  if (!m_bAllowRowResize || point.x < 0 || point.x >= FixedWidth()) return -1;
  int found = -1;
  for (int r = 0; r < GetRowCount(); ++r) {
    if (m_rowHeights[r] == 0 && !m_bHiddenRowUnhide) continue;
    const int bottom = RowTop(r) + m_rowHeights[r];
    if (r >= m_nFixedRows && bottom <= FixedHeight()) continue;
    if (point.y >= bottom - kEdgeSlack && point.y <= bottom + kEdgeSlack) found = r;
  }
  return found;
}

void CGridCtrl::ClickFixedCell(CCellID cell, UINT nFlags) {
  const bool headingRow = cell.row < m_nFixedRows, headingCol = cell.col < m_nFixedCols;
  if (headingRow && !headingCol && m_bSortOnClick) {
    // Clicking the same heading again turns the order round; another column starts ascending.
    m_bSortAscending = cell.col == m_nSortColumn ? !m_bSortAscending : TRUE;
    m_nSortColumn = cell.col;
    SortTextItems(cell.col, m_bSortAscending);
    return;
  }
  CCellRange range;
  if (headingRow && headingCol) {
    range.Set(m_nFixedRows, m_nFixedCols, GetRowCount() - 1, GetColumnCount() - 1);
  } else if (headingRow && m_bFixedRowSelection) {
    // With Shift the range runs from the anchor to the clicked heading. With the anchor in column
    // 2, Shift and a click on heading 5 select columns 2 to 5.
    const int from = (nFlags & MK_SHIFT) && IsValid(m_selectionStart) ? m_selectionStart.col : cell.col;
    range.Set(m_nFixedRows, std::min(from, cell.col), GetRowCount() - 1, std::max(from, cell.col));
  } else if (headingCol && m_bFixedColumnSelection) {
    const int from = (nFlags & MK_SHIFT) && IsValid(m_selectionStart) ? m_selectionStart.row : cell.row;
    range.Set(std::min(from, cell.row), m_nFixedCols, std::max(from, cell.row), GetColumnCount() - 1);
  } else {
    return;
  }
  if (!IsValid(range)) return;
  // The selection is reported as running from its first cell to its last.
  const CCellID first(range.GetMinRow(), range.GetMinCol());
  SendMessageToParent(first.row, first.col, GVN_SELCHANGING);
  // Shift leaves a valid anchor in place, so the next Shift click extends from the same cell
  // again.
  if (!(nFlags & MK_SHIFT) || !IsValid(m_selectionStart)) m_selectionStart = first;
  SetFocusCell(first);
  SetSelectedRange(range);
  // Kept for OnLButtonUp, which reports it as the end of the selection, because the focus sits on
  // the first cell.
  m_fixedSelectionEnd = CCellID(range.GetMaxRow(), range.GetMaxCol());
  m_mouseMode = MouseMode::ClickedFixed;
}

void CGridCtrl::OnLButtonDown(UINT nFlags, POINT point) {
  HideTitleTip();
  SetFocus();
  // Edges are tested before cells, because the strip that grabs an edge overlaps the heading
  // cells. A column edge takes precedence over a row edge.
  const int column = ColumnEdgeAt(point), row = column < 0 ? RowEdgeAt(point) : -1;
  if (column >= 0 || row >= 0) {
    m_mouseMode = column >= 0 ? MouseMode::SizingColumn : MouseMode::SizingRow;
    m_nResizeIndex = column >= 0 ? column : row;
    // Stores the pointer position less the current size, so that a move only has to subtract it. A
    // column 80 wide pressed at x = 200 stores 120, and moving to 230 gives 110.
    m_nResizeStart = column >= 0 ? point.x - m_colWidths[column] : point.y - m_rowHeights[row];
    SetCapture();
    return;
  }
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) return;
  if (cell.row < m_nFixedRows || cell.col < m_nFixedCols) {
    ClickFixedCell(cell, nFlags);
    return;
  }
  // Read before the notification and before the selection changes, since it decides whether this
  // press can start a drag.
  const bool wasSelected = IsCellSelected(cell.row, cell.col) != FALSE;
  SendMessageToParent(cell.row, cell.col, GVN_SELCHANGING);
  if (!IsValid(cell)) return;  // the parent changed the grid
  // A plain press on a selected cell leaves the selection alone until the release, when
  // OnLButtonUp either drops it or reduces it to this cell.
  if (m_bAllowDragAndDrop && m_bEditable && wasSelected && !(nFlags & (MK_SHIFT | MK_CONTROL))) {
    m_mouseMode = MouseMode::Dragging;
  } else if (nFlags & MK_SHIFT) {
    SelectFromAnchorTo(cell);
    m_mouseMode = MouseMode::SelectingCells;
  } else if (nFlags & MK_CONTROL) {
    CGridCellBase* pCell = GetCell(cell.row, cell.col);
    // Ctrl flips this one cell and leaves the rest of the selection; the cell also becomes the
    // anchor.
    if (m_bEnableSelection) pCell->SetState(pCell->GetState() ^ GVIS_SELECTED);
    m_selectionStart = cell;
    m_mouseMode = MouseMode::SelectingCells;
  } else {
    m_selectionStart = cell;
    SetSelectedRange(OperatorRange(cell, cell));
    m_mouseMode = MouseMode::SelectingCells;
  }
  SetFocusCell(cell);
  Refresh();
  // With the capture, moves and the release arrive even when the pointer has left the window.
  SetCapture();
}

void CGridCtrl::OnMouseMove(UINT nFlags, POINT point) {
  switch (m_mouseMode) {
    case MouseMode::SizingColumn:
      // Dragging past the column's left edge stops at 0, which hides the column.
      SetColumnWidth(m_nResizeIndex, std::max<int>(0, point.x - m_nResizeStart));
      return;
    case MouseMode::SizingRow:
      SetRowHeight(m_nResizeIndex, std::max<int>(0, point.y - m_nResizeStart));
      return;
    case MouseMode::SelectingCells: {
      CRect client;
      GetClientRect(client);
      // Holds the pointer inside the scrollable area, so that dragging outside selects the cell at
      // the border. With fixed columns 50 wide and a client width of 300, x = 340 becomes 299 and
      // x = 20 becomes 50. The inner min keeps the lower bound from passing the upper one in a
      // narrow window, as std::clamp requires.
      const CPoint inside(std::clamp<int>(point.x, std::min<int>(FixedWidth(), client.right - 1), client.right - 1),
                          std::clamp<int>(point.y, std::min<int>(FixedHeight(), client.bottom - 1), client.bottom - 1));
      const CCellID cell = GetCellFromPt(inside, FALSE);
      // The focus follows the drag, so a move within the same cell needs no new selection.
      if (!IsValid(cell) || cell == m_idCurrentCell || !(nFlags & MK_LBUTTON)) return;
      SelectFromAnchorTo(cell);
      SetFocusCell(cell);
      EnsureVisible(cell.row, cell.col);
      return;
    }
    case MouseMode::Nothing: {
      if (ColumnEdgeAt(point) >= 0) ::SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
      else if (RowEdgeAt(point) >= 0) ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
      const CCellID cell = GetCellFromPt(point);
      if (cell != m_titleTipCell) ShowTitleTip(cell);
      return;
    }
    default:
      return;
  }
}

void CGridCtrl::OnLButtonUp(UINT /*nFlags*/, POINT point) {
  const MouseMode mode = m_mouseMode;
  m_mouseMode = MouseMode::Nothing;
  if (GetCapture() == this) ReleaseCapture();
  const CCellID under = GetCellFromPt(point);
  switch (mode) {
    case MouseMode::SizingColumn:
    case MouseMode::SizingRow:
      return;
    case MouseMode::Dragging:
      // The focus cell is the one that was pressed, so a drop counts only on a different, unfixed
      // cell.
      if (IsValid(under) && under != m_idCurrentCell && under.row >= m_nFixedRows && under.col >= m_nFixedCols) {
        DropSelectionAt(under);
      } else {
        // A click on the selection without a drag selects the cell alone.
        m_selectionStart = m_idCurrentCell;
        SetSelectedRange(OperatorRange(m_idCurrentCell, m_idCurrentCell));
      }
      break;
    case MouseMode::SelectingCells:
    case MouseMode::ClickedFixed:
      break;
    // The release that ends a double click arrives with no mode set and returns here, so it sends
    // no second NM_CLICK.
    default:
      return;
  }
  const CCellID end = mode == MouseMode::ClickedFixed ? m_fixedSelectionEnd : m_idCurrentCell;
  SendMessageToParent(end.row, end.col, GVN_SELCHANGED);
  const CCellID clicked = IsValid(under) ? under : end;
  SendMessageToParent(clicked.row, clicked.col, NM_CLICK);
  // Fetched only after both notifications, as the parent may have replaced or removed the cell.
  // OnClick runs only if the button went up over the focus cell, and gets the point relative to
  // that cell's corner.
  CGridCellBase* cell = GetCell(clicked.row, clicked.col);
  CRect rect;
  if (cell && clicked == m_idCurrentCell && GetCellRect(clicked, rect))
    cell->OnClick(CPoint(point.x - rect.left, point.y - rect.top));
}

void CGridCtrl::OnLButtonDblClk(UINT /*nFlags*/, POINT point) {
  m_mouseMode = MouseMode::Nothing;
  const int column = ColumnEdgeAt(point);
  if (column >= 0) {
    AutoSizeColumn(column);
    return;
  }
  const int row = RowEdgeAt(point);
  if (row >= 0) {
    AutoSizeRow(row);
    return;
  }
  const CCellID cell = GetCellFromPt(point);
  if (!IsValid(cell)) return;
  SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
  // Looked up after NM_DBLCLK, so a cell the parent has removed is not touched.
  CGridCellBase* pCell = GetCell(cell.row, cell.col);
  CRect rect;
  if (!pCell || pCell->IsFixed() || !GetCellRect(cell, rect)) return;
  pCell->OnDblClick(CPoint(point.x - rect.left, point.y - rect.top));
  if (IsCellEditable(cell.row, cell.col)) EditCell(cell.row, cell.col);
}

void CGridCtrl::OnRButtonDown(UINT /*nFlags*/, POINT /*point*/) {
  HideTitleTip();
  SetFocus();
}

void CGridCtrl::OnRButtonUp(UINT /*nFlags*/, POINT point) {
  const CCellID cell = GetCellFromPt(point);
  // A release that hits no cell is reported too, with the row and column of an empty id.
  SendMessageToParent(cell.row, cell.col, NM_RCLICK);
}

// ---- keys ----

void CGridCtrl::MoveFocusByKey(UINT nChar) {
  const int lastRow = GetRowCount() - 1, lastCol = GetColumnCount() - 1;
  if (lastRow < m_nFixedRows || lastCol < m_nFixedCols) return;
  // Without a focus the key acts from the first unfixed cell, so Down then moves on from there.
  CCellID next = IsValid(m_idCurrentCell) ? m_idCurrentCell : CCellID(m_nFixedRows, m_nFixedCols);
  // Counts a page in rows of default height: 200 pixels with a height of 20 make 10 rows. Both max
  // calls matter, one against division by zero, the other so that a page moves at least one row.
  const int page = std::max(1, ScrollArea().Height() / std::max(1, m_nDefCellHeight));
  const bool ctrl = KeyHeld(VK_CONTROL);
  // Steps over hidden rows and columns.
  auto stepRow = [&](int from, int delta) {
    int r = from;
    for (int moved = 0; moved < std::abs(delta);) {
      const int to = r + (delta > 0 ? 1 : -1);
      if (to < m_nFixedRows || to > lastRow) break;
      r = to;
      // Only visible rows count as a step. With row 3 hidden, one step down from row 2 passes 3
      // uncounted and ends at 4.
      if (m_rowHeights[r] > 0) ++moved;
    }
    return r;
  };
  auto stepCol = [&](int from, int delta) {
    int c = from;
    for (int moved = 0; moved < std::abs(delta);) {
      const int to = c + (delta > 0 ? 1 : -1);
      if (to < m_nFixedCols || to > lastCol) break;
      c = to;
      if (m_colWidths[c] > 0) ++moved;
    }
    return c;
  };
  switch (nChar) {
    case VK_UP: next.row = stepRow(next.row, -1); break;
    case VK_DOWN: next.row = stepRow(next.row, 1); break;
    case VK_LEFT: next.col = stepCol(next.col, -1); break;
    case VK_RIGHT: next.col = stepCol(next.col, 1); break;
    case VK_PRIOR: next.row = stepRow(next.row, -page); break;
    case VK_NEXT: next.row = stepRow(next.row, page); break;
    case VK_HOME:
      next.col = m_nFixedCols;
      if (ctrl) next.row = m_nFixedRows;
      break;
    case VK_END:
      next.col = lastCol;
      if (ctrl) next.row = lastRow;
      break;
    default: return;
  }
  // The parent hears of the target before anything changes and again when selection, focus and
  // scroll are in place.
  SendMessageToParent(next.row, next.col, GVN_SELCHANGING);
  if (!IsValid(next)) return;
  if (KeyHeld(VK_SHIFT)) {
    SelectFromAnchorTo(next);
  } else {
    // Without Shift the anchor moves along; with Shift it stays, so the selection grows or shrinks
    // around it.
    m_selectionStart = next;
    SetSelectedRange(OperatorRange(next, next));
  }
  SetFocusCell(next);
  EnsureVisible(next.row, next.col);
  SendMessageToParent(next.row, next.col, GVN_SELCHANGED);
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  HideTitleTip();
  switch (nChar) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      MoveFocusByKey(nChar);
      return;
    case VK_F2:
    case VK_RETURN:
      // With no focus cell GetCell yields null, so IsCellEditable is false and the key does
      // nothing.
      if (IsCellEditable(m_idCurrentCell.row, m_idCurrentCell.col)) EditCell(m_idCurrentCell.row, m_idCurrentCell.col);
      return;
    case 'A':
      if (KeyHeld(VK_CONTROL)) {
        SelectAllCells();
        return;
      }
      break;
    default:
      break;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Control characters such as Backspace or Escape also arrive as WM_CHAR and must not start an
  // edit; 0x7F is the delete character.
  const bool printable = nChar >= 0x20 && nChar != 0x7F && !KeyHeld(VK_CONTROL);
  if (printable && IsCellEditable(m_idCurrentCell.row, m_idCurrentCell.col)) {
    EditCell(m_idCurrentCell.row, m_idCurrentCell.col, nChar);
    return;
  }
  CWnd::OnChar(nChar, nRepCnt, nFlags);
}

// ---- editing ----

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return m_bEditable && cell && !cell->IsFixed() && !cell->IsReadOnly();
}

BOOL CGridCtrl::EditCell(int nRow, int nCol, UINT nChar) {
  if (!IsCellEditable(nRow, nCol) || !m_hWnd) return FALSE;
  // An earlier edit is accepted before this one begins. Scrolling also comes before the editor
  // opens, because ScrollTo ends an edit and because the rectangle is read afterwards.
  EndEditing(TRUE);
  HideTitleTip();
  EnsureVisible(nRow, nCol);
  if (SendMessageToParent(nRow, nCol, GVN_BEGINLABELEDIT) < 0) return FALSE;
  CGridCellBase* cell = GetCell(nRow, nCol);  // the parent may have changed the grid
  CRect rect;
  if (!cell || !IsCellEditable(nRow, nCol) || !GetCellRect(nRow, nCol, rect)) return FALSE;
  return cell->Edit(nRow, nCol, rect, rect.TopLeft(), static_cast<UINT>(GetDlgCtrlID()), nChar);
}

BOOL CGridCtrl::BeginTextEditor(int nRow, int nCol, const CRect& rect, const CString& text, UINT nChar) {
  // A typed character becomes the whole starting text; without one the editor starts with the text
  // passed in.
  const std::u16string start = nChar ? std::u16string(1, static_cast<char16_t>(nChar)) : std::u16string(text.GetString());
  m_edit->cell = CCellID(nRow, nCol);
  HWND edit = m_edit->editor.Begin(m_hWnd, rect, start, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)),
                                   [this, nRow, nCol](const std::u16string* edited) {
                                     // The id is cleared first, so the cell no longer counts as
                                     // being edited while OnEndEditCell notifies the parent. A
                                     // null pointer carries no text, and the cell then stays as it
                                     // was.
                                     m_edit->cell = CCellID();
                                     if (edited) OnEndEditCell(nRow, nCol, CString(edited->c_str()));
                                   });
  if (!edit) {
    m_edit->cell = CCellID();
    return FALSE;
  }
  // A typed character replaces the text, and typing goes on after it.
  if (nChar) ::SendMessage(edit, EM_SETSEL, 1, 1);
  return TRUE;
}

void CGridCtrl::EndEditing(BOOL bAccept) {
  // The check matters during destruction, when m_edit is already reset and OnDestroy still calls
  // this.
  if (m_edit) m_edit->editor.End(bAccept != FALSE);
}

BOOL CGridCtrl::IsEditing() const { return m_edit && m_edit->editor.Window() != nullptr; }

HWND CGridCtrl::GetEditWindow() const { return m_edit ? m_edit->editor.Window() : nullptr; }

namespace {

// A copy of a cell (same class, attributes and content), to put back when an edit is refused.
std::unique_ptr<CGridCellBase> Snapshot(const CGridCellBase& cell) {
  std::unique_ptr<CGridCellBase> copy(static_cast<CGridCellBase*>(cell.GetRuntimeClass()->CreateObject()));
  if (copy) copy->CopyFrom(cell);
  return copy;
}

}  // namespace

// Stores new text in three steps: the cell validates it, the cell takes it, the parent confirms
// it. DropSelectionAt uses the same path, so dropped texts can be refused as well.
BOOL CGridCtrl::OnEndEditCell(int nRow, int nCol, const CString& str) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  if (!cell->ValidateEdit(str)) {
    MessageBeep(MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The text is set before the parent is asked, so that the parent can read it from the grid; the
  // copy allows the change to be undone.
  const std::unique_ptr<CGridCellBase> before = Snapshot(*cell);
  cell->SetText(str);
  RedrawCell(nRow, nCol);
  if (SendMessageToParent(nRow, nCol, GVN_ENDLABELEDIT) < 0) {
    // Fetched again, because the parent may have removed or replaced the cell during the call.
    if ((cell = GetCell(nRow, nCol)) != nullptr && before) cell->CopyFrom(*before);
    RedrawCell(nRow, nCol);
    return FALSE;
  }
  if ((cell = GetCell(nRow, nCol)) != nullptr) cell->SetState(cell->GetState() | GVIS_MODIFIED);
  return TRUE;
}

// Returns TRUE even when the parent refuses and the old check is put back: the result tells that
// an editable check cell handled the request, not that its value changed.
BOOL CGridCtrl::ToggleCheck(int nRow, int nCol) {
  auto* cell = dynamic_cast<CGridCellCheck*>(GetCell(nRow, nCol));
  if (!cell || !IsCellEditable(nRow, nCol)) return FALSE;
  const BOOL before = cell->GetCheck();
  cell->SetCheck(!before);
  RedrawCell(nRow, nCol);
  if (SendMessageToParent(nRow, nCol, GVN_ENDLABELEDIT) < 0) {
    // The cast is repeated because the parent may have given the cell another class.
    if ((cell = dynamic_cast<CGridCellCheck*>(GetCell(nRow, nCol))) != nullptr) cell->SetCheck(before);
    RedrawCell(nRow, nCol);
    return TRUE;
  }
  if ((cell = dynamic_cast<CGridCellCheck*>(GetCell(nRow, nCol))) != nullptr)
    cell->SetState(cell->GetState() | GVIS_MODIFIED);
  return TRUE;
}

// ---- drag and drop ----

void CGridCtrl::DropSelectionAt(CCellID cell) {
  // Copies the texts of the selection's bounding rectangle, with its first cell landing on the
  // target; source cells outside the target area keep their texts.
  const CCellRange from = GetSelectedCellRange();
  if (!from.IsValid()) return;
  // The texts are read first, so that overlapping ranges copy what was there before.
  std::vector<std::vector<CString>> texts;
  for (int r = from.GetMinRow(); r <= from.GetMaxRow(); ++r) {
    texts.emplace_back();
    for (int c = from.GetMinCol(); c <= from.GetMaxCol(); ++c) texts.back().push_back(GetItemText(r, c));
  }
  // Clips the target at the grid's end. Rows 2 to 3 dropped on row 6 of a grid of 7 rows would
  // reach row 7, so lastRow is 6 and only the first of them is copied.
  const int lastRow = std::min(GetRowCount() - 1, cell.row + from.GetMaxRow() - from.GetMinRow());
  const int lastCol = std::min(GetColumnCount() - 1, cell.col + from.GetMaxCol() - from.GetMinCol());
  // Cells that cannot be edited are passed over, and the others are validated and reported one at
  // a time, so a refusal affects only its own cell.
  for (int r = cell.row; r <= lastRow; ++r)
    for (int c = cell.col; c <= lastCol; ++c)
      if (IsCellEditable(r, c)) OnEndEditCell(r, c, texts[r - cell.row][c - cell.col]);
  m_selectionStart = cell;
  SetSelectedRange(cell.row, cell.col, lastRow, lastCol);
  SetFocusCell(cell);
}
