/*
 * Works out where the rows and columns of a table lie in its window, and which cell lies under a
 * point. One set of helpers serves both axes, the rows flag choosing between them, and the public
 * functions are mostly thin calls into these. Positions come from walking the lines with
 * HXNextShown, title line first, then the frozen lines, then the scrollable ones from the first
 * shown, and adding up their sizes. Sizes come from two arrays while bSizesFixed is set and from
 * the properties otherwise. HXCacheSizes must therefore run again after a size, a frozen count or
 * the first shown line changes, or the old figures stay in use.
 */
#include "vynor/XtWinLib/hxlayout.h"

#include <algorithm>

#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

// Pushes a span's far edge out of reach, so that a line's rectangle is bounded by the line alone.
constexpr LONG kUnbounded = 28672;

// Slot 0 of each array is the title line, followed by the frozen lines and then the scrollable
// lines from the first shown one.
struct SizeEntry {
  WORD size;
  WORD hidden;
};

HArray* Cache(HXTblInfo* lpI, BOOL rows) { return rows ? lpI->haRowHeights : lpI->haColWidths; }
int Count(const HXTable* t, BOOL rows) { return rows ? t->nRows : t->nCols; }
int Frozen(const HXTable* t, BOOL rows) { return rows ? t->nFixedRows : t->nFixedCols; }
int FirstShown(const HXTblInfo* lpI, BOOL rows) { return rows ? lpI->nTopRow : lpI->nLeftCol; }

// The cached entry of a frozen or shown scrollable line; null for the title line, a line
// scrolled away or beyond the cache, and while the cache is not valid.
const SizeEntry* Cached(HXTblInfo* lpI, BOOL rows, SHORT index) {
  HArray* cache = Cache(lpI, rows);
  if (!lpI->bSizesFixed || !cache || index < 0) return nullptr;
  const int frozen = Frozen(lpI->lpT, rows);
  int slot = -1;
  if (index < frozen)
    slot = index + 1;
  else if (index >= FirstShown(lpI, rows))
    slot = index - FirstShown(lpI, rows) + frozen + 1;
  if (slot < 0 || static_cast<DWORD>(slot) >= cache->count) return nullptr;
  return static_cast<const SizeEntry*>(HAGetPtr(cache, static_cast<DWORD>(slot)));
}

// A hidden line still reports its stored size, so code that adds sizes has to test LineHidden
// first or walk with HXNextShown, which skips hidden lines.
WORD LineSize(HXTblInfo* lpI, BOOL rows, SHORT index) {
  if (const SizeEntry* entry = Cached(lpI, rows, index)) return entry->size;
  return rows ? HXTGetRowPropWord(lpI->lpT, index, kHXPropHeight) : HXTGetColPropWord(lpI->lpT, index, kHXPropWidth);
}

WORD LineHidden(HXTblInfo* lpI, BOOL rows, SHORT index) {
  if (const SizeEntry* entry = Cached(lpI, rows, index)) return entry->hidden;
  return rows ? HXTGetRowPropWord(lpI->lpT, index, kHXPropHidden) : HXTGetColPropWord(lpI->lpT, index, kHXPropHidden);
}

// Near and Far return references, so the same statement can read or move an edge on either axis.
LONG& Near(RECT* r, BOOL rows) { return rows ? r->top : r->left; }
LONG& Far(RECT* r, BOOL rows) { return rows ? r->bottom : r->right; }

// The client area without the title line and, when asked, the frozen lines, along one axis.
void CutLeading(HXTblInfo* lpI, RECT* rect, BOOL rows, bool frozenToo) {
  if (!LineHidden(lpI, rows, -1)) Near(rect, rows) += LineSize(lpI, rows, -1);
  if (!frozenToo) return;
  // A table may have fewer lines than its frozen count asks for.
  const int frozen = std::min(Frozen(lpI->lpT, rows), Count(lpI->lpT, rows));
  // The last line added can carry the near edge past the far one; FullLines then finds no room and
  // counts 0 lines.
  for (int i = 0; i < frozen && Near(rect, rows) < Far(rect, rows); ++i)
    if (!LineHidden(lpI, rows, static_cast<SHORT>(i))) Near(rect, rows) += LineSize(lpI, rows, static_cast<SHORT>(i));
}

// Walks the shown lines from the client's near edge to the line; the span's edges along the
// axis, the other axis pushed out of reach.
int Span(HXTblInfo* lpI, RECT* rect, SHORT line, BOOL rows) {
  HXClientRect(lpI, rect);
  Far(rect, !rows) += kUnbounded;
  const LONG limit = Far(rect, rows);
  LONG edge = Near(rect, rows);
  // Index -1 is the title line, so the walk starts one before it.
  int index = -2;
  while (edge < limit) {
    if (!HXNextShown(lpI, rows, TRUE, &index)) break;
    const WORD size = LineSize(lpI, rows, static_cast<SHORT>(index));
    if (index == line) {
      Near(rect, rows) = edge;
      Far(rect, rows) = edge + size;
      return 1;
    }
    edge += size;
  }
  // A line that is not found yields an empty span at the end of the shown lines, at most at the
  // limit. LineRect and HXUsedArea rely on this when the last line is hidden or lies beyond the
  // window.
  edge = std::min(edge, limit);
  Near(rect, rows) = edge;
  Far(rect, rows) = edge;
  return 0;
}

// Cuts a line's far edge along the other axis to the end of the last line there.
int LineRect(HXTblInfo* lpI, RECT* rect, SHORT line, BOOL rows) {
  const int shown = Span(lpI, rect, line, rows);
  RECT last;
  // With no lines on the other axis this asks for index -1, so the rectangle ends with the title
  // line.
  Span(lpI, &last, static_cast<SHORT>(Count(lpI->lpT, !rows) - 1), !rows);
  Far(rect, !rows) = Far(&last, !rows);
  return shown;
}

void AdjustLead(HXTblInfo* lpI, RECT* rect, BOOL grow, BOOL rows) {
  (rows ? lpI->lpT->nLeadRows : lpI->lpT->nLeadCols) = 3;
  LONG shift = 0;
  for (SHORT i = 0; i < 3; ++i)
    if (!LineHidden(lpI, rows, i)) shift += LineSize(lpI, rows, i);
  Near(rect, rows) += grow ? shift : -shift;
}

// The index of the line under a coordinate, walking from the given display position.
bool HitLine(HXTblInfo* lpI, BOOL rows, LONG at, int start, SHORT* hit) {
  RECT client;
  HXClientRect(lpI, &client);
  LONG edge = Near(&client, rows);
  bool found = false;
  int index = start;
  *hit = -1;
  while (edge <= at && HXNextShown(lpI, rows, TRUE, &index)) {
    *hit = static_cast<SHORT>(index);
    found = true;
    edge += LineSize(lpI, rows, static_cast<SHORT>(index));
  }
  if (!found) *hit = -1;
  return found;
}

// Lines counted from the first shown one while the sum of their sizes stays below the area's.
int FullLines(HXTblInfo* lpI, BOOL rows, int* more) {
  RECT area;
  rows ? HXRowsArea(lpI, &area) : HXColsArea(lpI, &area);
  const LONG room = Far(&area, rows) - Near(&area, rows);
  const int count = Count(lpI->lpT, rows);
  LONG sum = 0;
  int n = 0, index = FirstShown(lpI, rows);
  // A partly fitting line counts, and so does a hidden one, without adding to the sum: a room of
  // 100 with sizes of 40 gives 3 lines.
  for (; sum < room && index < count; ++index, ++n)
    if (!LineHidden(lpI, rows, static_cast<SHORT>(index))) sum += LineSize(lpI, rows, static_cast<SHORT>(index));
  if (more) *more = index < count ? 1 : 0;
  return n;
}

// Must run with bSizesFixed cleared, since the sizes it stores and those FullLines adds up are
// both read through LineSize.
void FillCache(HXTblInfo* lpI, BOOL rows) {
  HArray* cache = Cache(lpI, rows);
  HAEmpty(cache);
  const auto add = [&](int index) {
    const SizeEntry entry{LineSize(lpI, rows, static_cast<SHORT>(index)), LineHidden(lpI, rows, static_cast<SHORT>(index))};
    HAAppend(cache, &entry);
  };
  add(-1);
  for (int i = 0; i < Frozen(lpI->lpT, rows); ++i) add(i);
  const int shown = FullLines(lpI, rows, nullptr);
  for (int i = 0; i < shown; ++i) add(FirstShown(lpI, rows) + i);
}

void Invalidate(HXTblInfo* lpI, const RECT& r) { InvalidateRect(lpI->head.window, &r, TRUE); }

}  // namespace

WORD HXColWidth(HXTblInfo* lpI, SHORT col) { return LineSize(lpI, FALSE, col); }
WORD HXRowHeight(HXTblInfo* lpI, SHORT row) { return LineSize(lpI, TRUE, row); }
WORD HXColHidden(HXTblInfo* lpI, SHORT col) { return LineHidden(lpI, FALSE, col); }
WORD HXRowHidden(HXTblInfo* lpI, SHORT row) { return LineHidden(lpI, TRUE, row); }
WORD HXLineHidden(HXTblInfo* lpI, BOOL rows, SHORT index) { return LineHidden(lpI, rows, index); }

void HXCacheSizes(HXTblInfo* lpI) {
  if (!lpI->lpT || !lpI->haColWidths || !lpI->haRowHeights) return;
  // Cleared before filling, so that LineSize and LineHidden read the properties and not the arrays
  // being rebuilt.
  lpI->bSizesFixed = 0;
  FillCache(lpI, FALSE);
  FillCache(lpI, TRUE);
  lpI->bSizesFixed = 1;
}

// Visits every line that is not hidden, including those scrolled away, unlike HXNextShown. When it
// returns 0, index is unchanged.
int HXNextVisible(HXTblInfo* lpI, BOOL rows, BOOL forward, int* index) {
  const int count = Count(lpI->lpT, rows);
  for (int i = *index + (forward ? 1 : -1); i >= -1 && i < count; i += forward ? 1 : -1) {
    if (LineHidden(lpI, rows, static_cast<SHORT>(i))) continue;
    *index = i;
    return 1;
  }
  return 0;
}

int HXNextShown(HXTblInfo* lpI, BOOL rows, BOOL forward, int* index) {
  const int count = Count(lpI->lpT, rows);
  const int frozen = Frozen(lpI->lpT, rows);
  const int first = FirstShown(lpI, rows);
  const auto hidden = [&](int i) { return LineHidden(lpI, rows, static_cast<SHORT>(i)) != 0; };
  int i = *index;
  if (forward) {
    const int frozenEnd = std::min(frozen, count);
    for (++i; i < frozenEnd && hidden(i);) ++i;
    if (i >= frozenEnd) {
      for (i = std::max(i, first); i < count && hidden(i);) ++i;
      if (i >= count) return 0;
    }
  } else {
    for (--i; i >= first && hidden(i);) --i;
    if (i < first) {
      for (i = std::min(i, frozen - 1); i > -2 && hidden(i);) --i;
      if (i <= -2) return 0;
    }
  }
  *index = i;
  return 1;
}

int HXClientRect(HXTblInfo* lpI, RECT* rect) {
  GetClientRect(lpI->head.window, rect);
  if (lpI->hWndTool) {
    RECT tool;
    GetWindowRect(lpI->hWndTool, &tool);
    // Just the height of the tool window is used, so its screen coordinates need no conversion.
    rect->top += tool.bottom - tool.top;
  }
  return 1;
}

// Only the title row and title column are cut off; frozen lines remain part of the data area.
int HXDataArea(HXTblInfo* lpI, RECT* rect) {
  HXClientRect(lpI, rect);
  CutLeading(lpI, rect, TRUE, false);
  CutLeading(lpI, rect, FALSE, false);
  return 1;
}

int HXUsedArea(HXTblInfo* lpI, RECT* rect) {
  HXDataArea(lpI, rect);
  RECT last;
  Span(lpI, &last, static_cast<SHORT>(lpI->lpT->nCols - 1), FALSE);
  rect->right = std::min(rect->right, last.right);
  Span(lpI, &last, static_cast<SHORT>(lpI->lpT->nRows - 1), TRUE);
  rect->bottom = std::min(rect->bottom, last.bottom);
  return 1;
}

int HXColsArea(HXTblInfo* lpI, RECT* rect) {
  HXClientRect(lpI, rect);
  CutLeading(lpI, rect, FALSE, true);
  return 1;
}

int HXRowsArea(HXTblInfo* lpI, RECT* rect) {
  HXClientRect(lpI, rect);
  CutLeading(lpI, rect, TRUE, true);
  return 1;
}

int HXColSpan(HXTblInfo* lpI, RECT* rect, SHORT col) { return Span(lpI, rect, col, FALSE); }
int HXRowSpan(HXTblInfo* lpI, RECT* rect, SHORT row) { return Span(lpI, rect, row, TRUE); }
int HXColRect(HXTblInfo* lpI, RECT* rect, SHORT col) { return LineRect(lpI, rect, col, FALSE); }
int HXRowRect(HXTblInfo* lpI, RECT* rect, SHORT row) { return LineRect(lpI, rect, row, TRUE); }

// Each span is out of reach along its other axis, so their intersection is the cell. A cell partly
// outside the window is not cut. Without clip, a cell that is not shown gives an empty rectangle
// and still returns 1.
int HXCellRect(HXTblInfo* lpI, RECT* rect, SHORT col, SHORT row, BOOL clip) {
  RECT c, r;
  const int colShown = HXColSpan(lpI, &c, col);
  const int rowShown = HXRowSpan(lpI, &r, row);
  // Callers such as HXInvalidateCell ignore the result, so the rectangle itself has to lie outside
  // the window.
  if (clip && !(colShown && rowShown)) {
    *rect = RECT{-50, -50, -50, -50};
    return 0;
  }
  HXIntersectRect(rect, &c, &r);
  return 1;
}

// The second corner alone picks the case: a negative row means whole columns, a negative column
// whole rows, and both negative the whole client area. The corners may come in any order, as the
// union takes the outer edges.
int HXRangeRect(HXTblInfo* lpI, RECT* rect, DWORD first, DWORD second) {
  const SHORT c1 = HXCellCol(first), r1 = HXCellRow(first), c2 = HXCellCol(second), r2 = HXCellRow(second);
  RECT a, b;
  if (c2 >= 0 && r2 < 0) {
    HXColRect(lpI, &a, c1);
    HXColRect(lpI, &b, c2);
  } else if (c2 < 0 && r2 >= 0) {
    HXRowRect(lpI, &a, r1);
    HXRowRect(lpI, &b, r2);
  } else if (c2 < 0 && r2 < 0) {
    return HXClientRect(lpI, rect);
  } else {
    HXCellRect(lpI, &a, c1, r1, FALSE);
    HXCellRect(lpI, &b, c2, r2, FALSE);
    RECT data, both;
    HXDataArea(lpI, &data);
    HXUnionRect(&both, &a, &b);
    HXIntersectRect(rect, &both, &data);
    // A single cell returns 0 although its rectangle has been filled in.
    return first == second ? 0 : 1;
  }
  HXUnionRect(rect, &a, &b);
  return 1;
}

// An empty rectangle still counts with its position, which the Win32 UnionRect would ignore.
void HXUnionRect(RECT* destination, const RECT* a, const RECT* b) {
  *destination = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                      std::max(a->bottom, b->bottom)};
}

void HXIntersectRect(RECT* destination, const RECT* a, const RECT* b) {
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that do not meet give an empty result instead of a negative size: 0 to 10 and 20 to
  // 30 yield 20 to 20.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  *destination = r;
}

void HXAdjustLeadRows(HXTblInfo* lpI, RECT* rect, BOOL grow) { AdjustLead(lpI, rect, grow, TRUE); }
void HXAdjustLeadCols(HXTblInfo* lpI, RECT* rect, BOOL grow) { AdjustLead(lpI, rect, grow, FALSE); }

int HXHitTest(HXTblInfo* lpI, DWORD point, SHORT cell[2]) { return HXHitTestFrom(lpI, point, cell, -2); }

// The words are read as signed, so points left of or above the window stay negative. A missed axis
// leaves -1, which is also the title line's index, so the return value must be checked to tell
// them apart.
int HXHitTestFrom(HXTblInfo* lpI, DWORD point, SHORT cell[2], int start) {
  const bool col = HitLine(lpI, FALSE, static_cast<SHORT>(LOWORD(point)), start, &cell[0]);
  const bool row = HitLine(lpI, TRUE, static_cast<SHORT>(HIWORD(point)), start, &cell[1]);
  return col && row ? 1 : 0;
}

int HXRangeSize(HXTblInfo* lpI, RECT* rect, DWORD first, DWORD second) {
  LONG width = 0, height = 0;
  // The first corner's own column and row are left out: from (1,1) to (3,4), columns 2 and 3 and
  // rows 2 to 4 are added.
  for (int c = HXCellCol(first) + 1; c <= HXCellCol(second); ++c)
    if (!HXColHidden(lpI, static_cast<SHORT>(c))) width += HXColWidth(lpI, static_cast<SHORT>(c));
  for (int r = HXCellRow(first) + 1; r <= HXCellRow(second); ++r)
    if (!HXRowHidden(lpI, static_cast<SHORT>(r))) height += HXRowHeight(lpI, static_cast<SHORT>(r));
  *rect = RECT{0, 0, width, height};
  return 1;
}

int HXFullCols(HXTblInfo* lpI, int* more) { return FullLines(lpI, FALSE, more); }
// Never below 1, even without room for a row, whereas HXFullCols can return 0.
int HXFullRows(HXTblInfo* lpI, int* more) { return std::max(FullLines(lpI, TRUE, more), 1); }
int HXVisibleCols(HXTblInfo* lpI) { return HXFullCols(lpI, nullptr); }
int HXVisibleRows(HXTblInfo* lpI) { return HXFullRows(lpI, nullptr); }

int HXCellInRange(DWORD cell, DWORD first, DWORD second) {
  const auto between = [](SHORT v, SHORT a, SHORT b) { return v >= std::min(a, b) && v <= std::max(a, b); };
  const bool col = between(HXCellCol(cell), HXCellCol(first), HXCellCol(second));
  return col && between(HXCellRow(cell), HXCellRow(first), HXCellRow(second)) ? 1 : 0;
}

void HXInvalidateRange(HXTblInfo* lpI, DWORD first, DWORD second) {
  RECT r;
  HXRangeRect(lpI, &r, first, second);
  Invalidate(lpI, r);
}

void HXInvalidateRangeXY(HXTblInfo* lpI, SHORT col1, SHORT row1, SHORT col2, SHORT row2) {
  HXInvalidateRange(lpI, HXCell(col1, row1), HXCell(col2, row2));
}

void HXInvalidateColsFrom(HXTblInfo* lpI, SHORT col) {
  // Row -1 selects the whole-column case of HXRangeRect. With no columns left the second corner
  // becomes (-1,-1), and the whole client area is invalidated.
  HXInvalidateRange(lpI, HXCell(col, -1), HXCell(lpI->lpT->nCols - 1, -1));
}

void HXInvalidateRowsFrom(HXTblInfo* lpI, SHORT row) {
  HXInvalidateRange(lpI, HXCell(-1, row), HXCell(-1, lpI->lpT->nRows - 1));
}

void HXInvalidateCell(HXTblInfo* lpI, SHORT col, SHORT row) {
  RECT r;
  // A cell that is not shown comes back at -50, which stays outside the window after the widening
  // by one pixel below.
  HXCellRect(lpI, &r, col, row, TRUE);
  const DWORD flags = lpI->lpT->dwFlags;
  if (!(flags & kHXTNoGrid) && (flags & kHXTNoToolBar)) {
    --r.left;
    --r.top;
  }
  Invalidate(lpI, r);
}
