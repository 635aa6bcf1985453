// The grid kit's grid: its rows, columns and cells, their geometry, the selection, the
// notifications and auto-sizing.
#include <algorithm>
#include <new>
#include <numeric>

#include "GridCtrlPrivate.h"
#include "platform/afx_exception.h"

// Holds the grid as a vector of rows of owned cells, beside vectors of row heights and column
// widths, and works out positions by adding up those sizes. Setting the row or column count ends
// an edit, resizes the store, brings the fixed bits back in step through ApplyFixedStates, then
// updates the scroll bars and repaints. Selection and focus are state bits in the cells;
// m_idCurrentCell names the focused cell and m_selectionStart the anchor, so code that moves or
// removes cells has to correct both. The parent window hears of events through WM_NOTIFY.
IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

namespace {

// Runs a resize of the cell store; a failed allocation becomes the framework's exception.
template <typename F>
void Growing(F&& resize) {
  try {
    resize();
  } catch (const std::bad_alloc&) {
    // Only std::bad_alloc is translated; other exceptions from the resize pass through unchanged.
    AfxThrowMemoryException();
  }
}

// The row (column) whose extent holds a coordinate: the fixed ones from 0, the others after
// them, scrolled; -1 for none.
int IndexAt(const std::vector<int>& sizes, int fixed, int scroll, int at) {
  int edge = 0;
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
    if (i == fixed) {
      if (at < edge) return -1;
      // Items after the fixed ones lie moved back by the scroll. With sizes 50, 60, 70, one fixed
      // item and a scroll of 40, item 1 starts at 50 - 40 = 10, yet a coordinate of 30 finds item
      // 0, because the fixed items are tested first.
      edge -= scroll;
    }
    // The test is half open: a coordinate on a shared edge belongs to the later item, and a hidden
    // item of size 0 never matches.
    if (at >= edge && at < edge + sizes[i]) return i;
    edge += sizes[i];
  }
  return -1;
}

}  // namespace

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : m_pRtcDefault(RUNTIME_CLASS(CGridCell)), m_edit(std::make_unique<EditSession>()) {
  // The default cells are members outside the row store, so ApplyFixedStates does not reach them;
  // they get their grid and fixed bits here.
  for (CGridCell* def : {&m_cellDefault, &m_cellFixedRowDef, &m_cellFixedColDef, &m_cellFixedRowColDef})
    def->SetGrid(this);
  m_cellFixedRowDef.SetState(GVIS_FIXED | GVIS_FIXEDROW);
  m_cellFixedColDef.SetState(GVIS_FIXED | GVIS_FIXEDCOL);
  m_cellFixedRowColDef.SetState(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL);
  // Both default sizes must be set before the counts below, because each new row and column takes
  // its size from them.
  m_nDefCellHeight = vyn::itemview::LineHeight(vyn::itemview::FontOr(nullptr)) + 2 * static_cast<int>(m_cellDefault.GetMargin());
  m_nDefCellWidth = 64;
  SetRowCount(nRows);
  SetColumnCount(nCols);
  // The fixed counts come last and may raise the totals: 0 rows with 1 fixed row gives a grid of 1
  // row.
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
}

// The window is destroyed here, while virtual calls still reach this class, so that its own
// OnDestroy can run. By then m_edit is null, which EndEditing allows for.
CGridCtrl::~CGridCtrl() {
  HideTitleTip();
  m_edit.reset();
  DestroyWindow();
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  return CWnd::Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- rows, columns and cells ----

std::unique_ptr<CGridCellBase> CGridCtrl::MakeCell(int nRow, int nCol) const {
  // Builds a cell of the class chosen by SetDefaultCellType. Format and margin come from the
  // default cell for the position; the fixed bits are left to ApplyFixedStates, which the callers
  // run once the counts are settled.
  std::unique_ptr<CGridCellBase> cell(static_cast<CGridCellBase*>(m_pRtcDefault->CreateObject()));
  if (!cell) AfxThrowMemoryException();
  cell->SetGrid(const_cast<CGridCtrl*>(this));
  const bool fixedRow = nRow < m_nFixedRows, fixedCol = nCol < m_nFixedCols;
  const CGridCellBase* def = GetDefaultCell(fixedRow, fixedCol);
  cell->SetFormat(def->GetFormat());
  cell->SetMargin(def->GetMargin());
  return cell;
}

// Rewrites the fixed bits of each cell from the fixed counts, so it has to run after a change to
// either count or to the rows. With 1 fixed row and 1 fixed column, cell (0,0) gets all three
// bits, (0,3) gets GVIS_FIXED and GVIS_FIXEDROW, and (2,3) gets none. It visits the whole grid, so
// its cost grows with rows times columns.
void CGridCtrl::ApplyFixedStates() {
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      CGridCellBase* cell = m_rows[r][c].get();
      DWORD state = cell->GetState() & ~(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL);
      if (r < m_nFixedRows) state |= GVIS_FIXED | GVIS_FIXEDROW;
      if (c < m_nFixedCols) state |= GVIS_FIXED | GVIS_FIXEDCOL;
      // Fixed cells are neither selected nor focused.
      if (state & GVIS_FIXED) state &= ~(GVIS_SELECTED | GVIS_FOCUSED);
      cell->SetState(state);
    }
  ClampFocusAndSelection();
}

// Clears the focus id and the anchor when their cell is gone or has become fixed. Only the ids
// change here: ApplyFixedStates has already taken the focus bit from fixed cells, and removed
// cells took theirs with them. A title tip may belong to a fixed cell, so it goes only when its
// cell no longer exists.
void CGridCtrl::ClampFocusAndSelection() {
  auto outside = [&](const CCellID& cell) {
    return !IsValid(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols;
  };
  if (outside(m_idCurrentCell)) m_idCurrentCell = CCellID();
  if (outside(m_selectionStart)) m_selectionStart = CCellID();
  if (m_titleTipCell.IsValid() && !IsValid(m_titleTipCell)) HideTitleTip();
}

// Grows or shrinks the grid at the bottom. A negative count is refused, and an equal count returns
// at once without ending an edit. Shrinking destroys the cells past the new end, so pointers to
// them from GetCell become invalid.
BOOL CGridCtrl::SetRowCount(int nRows) {
  if (nRows < 0) return FALSE;
  if (nRows == GetRowCount()) return TRUE;
  EndEditing(FALSE);
  Growing([&] {
    const int old = GetRowCount();
    m_rows.resize(static_cast<size_t>(nRows));
    m_rowHeights.resize(static_cast<size_t>(nRows), m_nDefCellHeight);
    // Rows added by the resize are empty vectors and get their cells here. When shrinking, old
    // exceeds nRows and the loop does nothing.
    for (int r = old; r < nRows; ++r)
      for (int c = 0; c < GetColumnCount(); ++c) m_rows[r].push_back(MakeCell(r, c));
  });
  // FixedHeight adds up this many heights, so the fixed count must not exceed the number of rows.
  m_nFixedRows = std::min(m_nFixedRows, nRows);
  ApplyFixedStates();
  ResetScrollBars();
  Refresh();
  return TRUE;
}

// Columns have no store of their own beyond their widths, so each row is cut or extended
// separately. Surviving columns keep their widths.
BOOL CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return FALSE;
  if (nCols == GetColumnCount()) return TRUE;
  EndEditing(FALSE);
  Growing([&] {
    const int old = GetColumnCount();
    m_colWidths.resize(static_cast<size_t>(nCols), m_nDefCellWidth);
    for (int r = 0; r < GetRowCount(); ++r) {
      // This cuts surplus cells but must not lengthen the row, since that would add null pointers.
      // Going from 5 to 3 columns cuts the row to 3; going from 3 to 5 leaves it at 3, and the
      // loop below pushes two real cells.
      m_rows[r].resize(static_cast<size_t>(std::min(old, nCols)));
      for (int c = old; c < nCols; ++c) m_rows[r].push_back(MakeCell(r, c));
    }
  });
  m_nFixedCols = std::min(m_nFixedCols, nCols);
  ApplyFixedStates();
  ResetScrollBars();
  Refresh();
  return TRUE;
}

// Adds rows when there are fewer than the fixed count asks for. Lowering the count deletes
// nothing: the rows become ordinary ones when ApplyFixedStates clears their bits.
BOOL CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return FALSE;
  if (nFixedRows > GetRowCount()) SetRowCount(nFixedRows);
  m_nFixedRows = nFixedRows;
  ApplyFixedStates();
  ResetScrollBars();
  Refresh();
  return TRUE;
}

// Works like SetFixedRowCount: asking for 2 fixed columns in a grid of 1 first adds a column.
BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return FALSE;
  if (nFixedCols > GetColumnCount()) SetColumnCount(nFixedCols);
  m_nFixedCols = nFixedCols;
  ApplyFixedStates();
  ResetScrollBars();
  Refresh();
  return TRUE;
}

// An index outside the grid, such as -1, appends the row; the index really used is returned. The
// heading goes into column 0 and is dropped when there are no columns.
int CGridCtrl::InsertRow(LPCTSTR strHeading, int nRow) {
  if (nRow < 0 || nRow > GetRowCount()) nRow = GetRowCount();
  EndEditing(FALSE);
  Growing([&] {
    Row row;
    // The row is filled before it is inserted, so the store does not hold a row with fewer cells
    // than there are columns.
    for (int c = 0; c < GetColumnCount(); ++c) row.push_back(MakeCell(nRow, c));
    m_rows.insert(m_rows.begin() + nRow, std::move(row));
    m_rowHeights.insert(m_rowHeights.begin() + nRow, m_nDefCellHeight);
  });
  // A row inserted among the fixed ones becomes fixed too. With 2 fixed rows, inserting at 1 makes
  // 3, while inserting at 2 adds an ordinary row and leaves 2.
  if (nRow < m_nFixedRows) ++m_nFixedRows;
  // The focus and the anchor stay with their cells, which have moved down by one.
  if (m_idCurrentCell.row >= nRow) ++m_idCurrentCell.row;
  if (m_selectionStart.row >= nRow) ++m_selectionStart.row;
  ApplyFixedStates();
  if (GetColumnCount() > 0) SetItemText(nRow, 0, strHeading);
  ResetScrollBars();
  Refresh();
  return nRow;
}

BOOL CGridCtrl::DeleteRow(int nRow) {
  if (nRow < 0 || nRow >= GetRowCount()) return FALSE;
  EndEditing(FALSE);
  HideTitleTip();
  m_rows.erase(m_rows.begin() + nRow);
  m_rowHeights.erase(m_rowHeights.begin() + nRow);
  if (nRow < m_nFixedRows) --m_nFixedRows;
  // The ids follow their rows: after row 3 is deleted, an id in row 3 is cleared, row 5 becomes 4
  // and row 1 stays.
  auto follow = [&](CCellID& cell) {
    if (cell.row == nRow) cell = CCellID();
    else if (cell.row > nRow) --cell.row;
  };
  follow(m_idCurrentCell);
  follow(m_selectionStart);
  ApplyFixedStates();
  ResetScrollBars();
  Refresh();
  return TRUE;
}

// Removes the fixed rows and columns and the column widths as well, so a caller that refills the
// grid has to set up its columns again.
BOOL CGridCtrl::DeleteAllItems() {
  EndEditing(FALSE);
  HideTitleTip();
  m_rows.clear();
  m_rowHeights.clear();
  m_colWidths.clear();
  m_nFixedRows = 0;
  m_nFixedCols = 0;
  m_idCurrentCell = CCellID();
  m_selectionStart = CCellID();
  m_scroll = CPoint();
  ResetScrollBars();
  Refresh();
  return TRUE;
}

// The grid keeps ownership of the returned cell, and the pointer lasts until that cell is replaced
// or removed. Null means outside the grid; the item getters and setters below rely on it as their
// bounds check.
CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const {
  return IsValid(nRow, nCol) ? m_rows[nRow][nCol].get() : nullptr;
}

// Replaces the cell by one of another class, copying from the old cell before the assignment
// destroys it. Pointers to the old cell are invalid afterwards.
BOOL CGridCtrl::SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass) {
  CGridCellBase* old = GetCell(nRow, nCol);
  if (!old || !pRuntimeClass || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase))) return FALSE;
  std::unique_ptr<CGridCellBase> cell(static_cast<CGridCellBase*>(pRuntimeClass->CreateObject()));
  if (!cell) return FALSE;
  // An editor open on this very cell is closed without accepting its text; an edit of another cell
  // goes on.
  if (IsEditing() && m_edit->cell == CCellID(nRow, nCol)) EndEditing(FALSE);
  cell->SetGrid(this);
  cell->CopyFrom(*old);
  m_rows[nRow][nCol] = std::move(cell);
  return TRUE;
}

// Only cells made later are affected. A class that cannot create objects is refused here, because
// MakeCell would otherwise throw on each new cell.
BOOL CGridCtrl::SetDefaultCellType(CRuntimeClass* pRuntimeClass) {
  if (!pRuntimeClass || !pRuntimeClass->m_pfnCreateObject || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
    return FALSE;
  m_pRtcDefault = pRuntimeClass;
  return TRUE;
}

// The case of both flags comes first, since either single test would also match it. The caller
// gets the shared default itself, so a new format or margin set on it reaches the cells MakeCell
// builds afterwards.
CGridCellBase* CGridCtrl::GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const {
  auto* self = const_cast<CGridCtrl*>(this);
  if (bFixedRow && bFixedCol) return &self->m_cellFixedRowColDef;
  if (bFixedRow) return &self->m_cellFixedRowDef;
  if (bFixedCol) return &self->m_cellFixedColDef;
  return &self->m_cellDefault;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetText(str);
  RedrawCell(nRow, nCol);
  return TRUE;
}

// Returns an empty string for a cell outside the grid, so a missing cell and an empty one read
// alike.
CString CGridCtrl::GetItemText(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? CString(cell->GetText()) : CString();
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetData(lParam);
  return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetData() : 0;
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int iImage) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetImage(iImage);
  RedrawCell(nRow, nCol);
  return TRUE;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetImage() : -1;
}

// Sets the caller's bits as a whole, so a bit left out of state is cleared. On a focused cell,
// passing only GVIS_SELECTED leaves both selected and focused set, because the focus bit is kept.
BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  // The fixed states follow the fixed counts; the focus follows SetFocusCell.
  const DWORD kept = cell->GetState() & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL | GVIS_FOCUSED);
  DWORD next = kept | (state & ~(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL | GVIS_FOCUSED));
  // Keeps the rule of ApplyFixedStates that a fixed cell is not selected.
  if (next & GVIS_FIXED) next &= ~GVIS_SELECTED;
  cell->SetState(next);
  RedrawCell(nRow, nCol);
  return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetState() : 0;
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetFormat(nFormat);
  RedrawCell(nRow, nCol);
  return TRUE;
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetFormat() : 0;
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetBackClr(cr);
  RedrawCell(nRow, nCol);
  return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetBackClr() : CLR_DEFAULT;
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetTextClr(cr);
  RedrawCell(nRow, nCol);
  return TRUE;
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetTextClr() : CLR_DEFAULT;
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const LOGFONT* lf) {
  CGridCellBase* cell = GetCell(nRow, nCol);
  if (!cell) return FALSE;
  cell->SetFont(lf);
  RedrawCell(nRow, nCol);
  return TRUE;
}

const LOGFONT* CGridCtrl::GetItemFont(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell ? cell->GetFont() : nullptr;
}

// Hands back the previous list; neither list is deleted here.
CImageList* CGridCtrl::SetImageList(CImageList* pList) {
  CImageList* old = m_pImageList;
  m_pImageList = pList;
  Refresh();
  return old;
}

// While selection is disabled, SetSelectedRange clears cells instead of selecting them, so later
// range calls cannot bring a selection back.
void CGridCtrl::EnableSelection(BOOL bEnable) {
  if (!bEnable) ResetSelectedRange();
  m_bEnableSelection = bEnable;
}

void CGridCtrl::EnableTitleTips(BOOL bEnable) {
  if (!bEnable) HideTitleTip();
  m_bTitleTips = bEnable;
}

// Turning list mode on widens the selection to whole rows at once, from the anchor to the focus
// cell. Turning it off leaves the selection as it stands.
void CGridCtrl::SetListMode(BOOL bEnableListMode) {
  m_bListMode = bEnableListMode;
  if (bEnableListMode && m_idCurrentCell.IsValid()) SelectFromAnchorTo(m_idCurrentCell);
}

void CGridCtrl::SetGridLines(int nWhichLines) {
  m_nGridLines = nWhichLines & GVL_BOTH;
  Refresh();
}

// ---- geometry ----

int CGridCtrl::GetRowHeight(int nRow) const {
  return nRow >= 0 && nRow < GetRowCount() ? m_rowHeights[nRow] : -1;
}

// A height of 0 is allowed and hides the row; a negative one is refused.
BOOL CGridCtrl::SetRowHeight(int nRow, int height) {
  if (nRow < 0 || nRow >= GetRowCount() || height < 0) return FALSE;
  m_rowHeights[nRow] = height;
  ResetScrollBars();
  Refresh();
  return TRUE;
}

int CGridCtrl::GetColumnWidth(int nCol) const {
  return nCol >= 0 && nCol < GetColumnCount() ? m_colWidths[nCol] : -1;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width) {
  if (nCol < 0 || nCol >= GetColumnCount() || width < 0) return FALSE;
  m_colWidths[nCol] = width;
  ResetScrollBars();
  Refresh();
  return TRUE;
}

// Needs m_nFixedCols to be no larger than the number of widths, or the sum would run past the
// vector.
int CGridCtrl::FixedWidth() const { return std::accumulate(m_colWidths.begin(), m_colWidths.begin() + m_nFixedCols, 0); }

int CGridCtrl::FixedHeight() const {
  return std::accumulate(m_rowHeights.begin(), m_rowHeights.begin() + m_nFixedRows, 0);
}

int CGridCtrl::VirtualWidth() const { return std::accumulate(m_colWidths.begin(), m_colWidths.end(), 0); }

int CGridCtrl::VirtualHeight() const { return std::accumulate(m_rowHeights.begin(), m_rowHeights.end(), 0); }

// Gives the client x of the column's left edge. With widths 50, 60, 70, one fixed column and a
// scroll of 40, column 2 starts at 110 - 40 = 70, while column 0 stays at 0. A column scrolled
// under the fixed ones gets a value below FixedWidth, possibly a negative one.
int CGridCtrl::ColumnLeft(int nCol) const {
  const int left = std::accumulate(m_colWidths.begin(), m_colWidths.begin() + nCol, 0);
  return nCol < m_nFixedCols ? left : left - m_scroll.x;
}

int CGridCtrl::RowTop(int nRow) const {
  const int top = std::accumulate(m_rowHeights.begin(), m_rowHeights.begin() + nRow, 0);
  return nRow < m_nFixedRows ? top : top - m_scroll.y;
}

// The part of the client area right of and below the fixed cells. Its corner is held inside the
// client area, so the size does not turn negative when the fixed cells fill the window. Without a
// window it is empty.
CRect CGridCtrl::ScrollArea() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(client);
  client.left = std::min<LONG>(client.right, FixedWidth());
  client.top = std::min<LONG>(client.bottom, FixedHeight());
  return client;
}

// The rectangle is not clipped: a scrolled cell may lie under the fixed ones or outside the client
// area.
BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect) const {
  if (!pRect || !IsValid(nRow, nCol)) return FALSE;
  const int left = ColumnLeft(nCol), top = RowTop(nRow);
  ::SetRect(pRect, left, top, left + m_colWidths[nCol], top + m_rowHeights[nRow]);
  return TRUE;
}

CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck) const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(client);
  // Without a window there is no client area to test against, so only negative points are refused
  // at this step.
  if (point.x < 0 || point.y < 0 || (m_hWnd && !client.PtInRect(point))) return CCellID();
  const int col = IndexAt(m_colWidths, m_nFixedCols, m_scroll.x, point.x);
  const int row = IndexAt(m_rowHeights, m_nFixedRows, m_scroll.y, point.y);
  if (row < 0 || col < 0) return CCellID();
  if (!bAllowFixedCellCheck && (row < m_nFixedRows || col < m_nFixedCols)) return CCellID();
  return CCellID(row, col);
}

BOOL CGridCtrl::IsValid(const CCellRange& range) const {
  return range.IsValid() && range.GetMaxRow() < GetRowCount() && range.GetMaxCol() < GetColumnCount();
}

void CGridCtrl::EnsureVisible(int nRow, int nCol) {
  if (!IsValid(nRow, nCol) || !m_hWnd) return;
  const CRect area = ScrollArea();
  CPoint to = m_scroll;
  if (nCol >= m_nFixedCols) {
    // Adding the scroll back and taking off the fixed width gives the position within the
    // scrollable content, which can be compared with m_scroll.x.
    const int left = ColumnLeft(nCol) + m_scroll.x - FixedWidth();
    const int right = left + m_colWidths[nCol];
    // Scrolls only as far as needed. In an area 200 wide at scroll 100, a column from 280 to 340
    // ends past 300, so the scroll becomes 340 - 200 = 140; a column starting at 60 makes it 60.
    if (left < m_scroll.x) to.x = left;
    else if (right > m_scroll.x + area.Width()) to.x = std::max(0, right - area.Width());
  }
  if (nRow >= m_nFixedRows) {
    const int top = RowTop(nRow) + m_scroll.y - FixedHeight();
    const int bottom = top + m_rowHeights[nRow];
    if (top < m_scroll.y) to.y = top;
    else if (bottom > m_scroll.y + area.Height()) to.y = std::max(0, bottom - area.Height());
  }
  if (to != m_scroll) ScrollTo(to.x, to.y);
}

// ---- selection and focus ----

CCellID CGridCtrl::SetFocusCell(CCellID cell) {
  // The focus is held twice, as a bit in one cell and as m_idCurrentCell, and both change together
  // here. A fixed or missing cell leaves the grid without a focus. The previous focus cell is
  // returned.
  const CCellID old = m_idCurrentCell;
  if (CGridCellBase* was = GetCell(old.row, old.col)) was->SetState(was->GetState() & ~GVIS_FOCUSED);
  const bool usable = IsValid(cell) && cell.row >= m_nFixedRows && cell.col >= m_nFixedCols;
  m_idCurrentCell = usable ? cell : CCellID();
  if (CGridCellBase* now = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
    now->SetState(now->GetState() | GVIS_FOCUSED);
  if (old != m_idCurrentCell) Refresh();
  return old;
}

// Returns the smallest rectangle around the selected cells, which may take in unselected ones:
// with only (1,1) and (3,2) selected it spans rows 1 to 3 and columns 1 to 2. The range is invalid
// when nothing is selected.
CCellRange CGridCtrl::GetSelectedCellRange() const {
  CCellRange range;
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      if (!m_rows[r][c]->IsSelected()) continue;
      if (!range.IsValid()) {
        range.Set(r, c, r, c);
        continue;
      }
      range.SetMinRow(std::min(range.GetMinRow(), r));
      range.SetMinCol(std::min(range.GetMinCol(), c));
      range.SetMaxRow(std::max(range.GetMaxRow(), r));
      range.SetMaxCol(std::max(range.GetMaxCol(), c));
    }
  return range;
}

// Replaces the whole selection rather than adding to it: cells outside the range are cleared, and
// fixed cells inside it are passed over. With bSelectCells FALSE the entire selection goes.
void CGridCtrl::SetSelectedRange(const CCellRange& range, BOOL bForceRepaint, BOOL bSelectCells) {
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      CGridCellBase* cell = m_rows[r][c].get();
      const bool selected = m_bEnableSelection && bSelectCells && !cell->IsFixed() && range.InRange(r, c);
      cell->SetState(selected ? cell->GetState() | GVIS_SELECTED : cell->GetState() & ~GVIS_SELECTED);
    }
  Refresh();
  if (bForceRepaint && m_hWnd) UpdateWindow();
}

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint,
                                 BOOL bSelectCells) {
  SetSelectedRange(CCellRange(nMinRow, nMinCol, nMaxRow, nMaxCol), bForceRepaint, bSelectCells);
}

void CGridCtrl::ResetSelectedRange() { SetSelectedRange(CCellRange()); }

BOOL CGridCtrl::IsCellSelected(int nRow, int nCol) const {
  const CGridCellBase* cell = GetCell(nRow, nCol);
  return cell && cell->IsSelected();
}

int CGridCtrl::GetSelectedCount() const {
  int count = 0;
  for (const Row& row : m_rows)
    for (const auto& cell : row) count += cell->IsSelected() ? 1 : 0;
  return count;
}

void CGridCtrl::SelectAllCells() {
  SetSelectedRange(m_nFixedRows, m_nFixedCols, GetRowCount() - 1, GetColumnCount() - 1);
}

CCellRange CGridCtrl::OperatorRange(CCellID from, CCellID to) const {
  // The range is ordered whichever way the user moves from the anchor. From (5,3) to (2,4) it
  // covers rows 2 to 5 and columns 3 to 4; with single row selection it stays in the anchor's row
  // 5; in list mode the columns run from the first unfixed one to the last.
  int minRow = std::min(from.row, to.row), maxRow = std::max(from.row, to.row);
  int minCol = std::min(from.col, to.col), maxCol = std::max(from.col, to.col);
  if (m_bSingleRowSelection) minRow = maxRow = from.row;
  if (m_bSingleColSelection) minCol = maxCol = from.col;
  if (m_bListMode) {
    minCol = m_nFixedCols;
    maxCol = GetColumnCount() - 1;
  }
  return CCellRange(std::max(minRow, m_nFixedRows), std::max(minCol, m_nFixedCols), maxRow, maxCol);
}

void CGridCtrl::SelectFromAnchorTo(CCellID cell) {
  // Without a usable anchor the cell becomes its own anchor, and later calls extend from there.
  if (!IsValid(m_selectionStart)) m_selectionStart = cell;
  SetSelectedRange(OperatorRange(m_selectionStart, cell));
}

// Sorts the rows below the fixed ones by the text of one column, ignoring case. An open edit is
// accepted first, so that its text takes part in the sort.
BOOL CGridCtrl::SortTextItems(int nCol, BOOL bAscending) {
  if (nCol < 0 || nCol >= GetColumnCount()) return FALSE;
  EndEditing(TRUE);
  std::vector<int> order(static_cast<size_t>(GetRowCount() - m_nFixedRows));
  std::iota(order.begin(), order.end(), m_nFixedRows);
  // Both directions compare strictly, as the sort requires, so rows with equal texts keep their
  // order either way.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int compared = CString(m_rows[a][nCol]->GetText()).CompareNoCase(m_rows[b][nCol]->GetText());
    return bAscending ? compared < 0 : compared > 0;
  });
  // Rows are moved, not copied, so cell pointers stay valid and states, data and heights travel
  // along. With 1 fixed row and the texts "b" and "a" in rows 1 and 2, order is {2, 1} and the
  // rows are rebuilt as 0, 2, 1.
  std::vector<Row> rows;
  std::vector<int> heights;
  for (int r = 0; r < m_nFixedRows; ++r) {
    rows.push_back(std::move(m_rows[r]));
    heights.push_back(m_rowHeights[r]);
  }
  for (int r : order) {
    rows.push_back(std::move(m_rows[r]));
    heights.push_back(m_rowHeights[r]);
  }
  m_rows = std::move(rows);
  m_rowHeights = std::move(heights);
  // The focus cell moved with its row.
  m_idCurrentCell = CCellID();
  // The focus bit travelled inside its cell, so searching for it finds the new position.
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c)
      if (m_rows[r][c]->IsFocused()) m_idCurrentCell = CCellID(r, c);
  m_selectionStart = m_idCurrentCell;
  Refresh();
  return TRUE;
}

// ---- notifications ----

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) const {
  // Without a window or a parent the result is 0, which the editing code takes as consent, since
  // only a negative answer refuses.
  if (!m_hWnd) return 0;
  HWND parent = ::GetParent(m_hWnd);
  if (!parent) return 0;
  // The structure lives only for the length of the call. The parent may change the grid while
  // handling it, so callers have to check ids and fetch cells again afterwards.
  NM_GRIDVIEW nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.hdr.code = static_cast<UINT>(nMessage);
  nm.iRow = nRow;
  nm.iColumn = nCol;
  return ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// ---- auto-size ----

BOOL CGridCtrl::AutoSizeColumn(int nCol, UINT nAutoSizeStyle) {
  if (nCol < 0 || nCol >= GetColumnCount()) return FALSE;
  if (m_colWidths[nCol] == 0) return TRUE;  // a hidden column stays hidden
  const UINT style = nAutoSizeStyle == GVS_DEFAULT ? static_cast<UINT>(m_nAutoSizeColumnStyle) : nAutoSizeStyle;
  // GVS_HEADER measures the fixed rows, GVS_DATA the others, and both together all of them. With 1
  // fixed row out of 10, header alone covers row 0 and data alone rows 1 to 9.
  const int first = (style & GVS_HEADER) ? 0 : m_nFixedRows;
  const int last = (style & GVS_DATA) ? GetRowCount() : m_nFixedRows;
  // With no window to measure on, the null argument gives a device context for the screen.
  CClientDC dc(m_hWnd ? this : nullptr);
  int width = -1;
  for (int r = first; r < last; ++r) width = std::max<int>(width, m_rows[r][nCol]->GetCellExtent(&dc).cx);
  if (width < 0) return TRUE;  // nothing of the style to measure
  // A normal cell gives its last pixel column to the vertical grid line.
  m_colWidths[nCol] = width + ((m_nGridLines & GVL_VERT) ? 1 : 0);
  ResetScrollBars();
  Refresh();
  return TRUE;
}

BOOL CGridCtrl::AutoSizeRow(int nRow) {
  if (nRow < 0 || nRow >= GetRowCount()) return FALSE;
  if (m_rowHeights[nRow] == 0) return TRUE;  // a hidden row stays hidden
  CClientDC dc(m_hWnd ? this : nullptr);
  int height = -1;
  // Hidden columns do not count, so a tall cell that cannot be seen does not stretch the row.
  for (int c = 0; c < GetColumnCount(); ++c)
    if (m_colWidths[c] > 0) height = std::max<int>(height, m_rows[nRow][c]->GetCellExtent(&dc).cy);
  if (height < 0) return TRUE;
  m_rowHeights[nRow] = height + ((m_nGridLines & GVL_HORZ) ? 1 : 0);
  ResetScrollBars();
  Refresh();
  return TRUE;
}

void CGridCtrl::AutoSizeColumns(UINT nAutoSizeStyle) {
  for (int c = 0; c < GetColumnCount(); ++c) AutoSizeColumn(c, nAutoSizeStyle);
}

void CGridCtrl::AutoSizeRows() {
  for (int r = 0; r < GetRowCount(); ++r) AutoSizeRow(r);
}

void CGridCtrl::AutoSize(UINT nAutoSizeStyle) {
  // Columns go first, so that AutoSizeRow sees their final widths when it passes over those of
  // width 0.
  AutoSizeColumns(nAutoSizeStyle);
  AutoSizeRows();
}
