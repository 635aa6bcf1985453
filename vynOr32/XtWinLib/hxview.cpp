/*
 * Moves the current cell and the selection of a table window, scrolls its lines and keeps the
 * scroll bars and the marking in step. HXTblInfo holds the shared state: anchor, current cell,
 * first shown row and column, scroll positions and edit state. A move runs from HXMoveCurrent
 * through HXSetCurrent, which asks the notified window, scrolls the cell into view, inverts the
 * changed marking and sets the edit state. Row and column versions share one helper, chosen by the
 * rows argument. A scroll position counts from the first line that is not frozen, so the first
 * shown line is the frozen count plus the position.
 */
#include "vynor/XtWinLib/hxview.h"

#include <algorithm>

#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxrecbuf.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

bool SelectionHidden(const HXTblInfo* lpI) { return (lpI->head.flags & kHXSelHidden) != 0; }
bool ProtectionOff(const HXTblInfo* lpI) { return (lpI->head.flags & kHXProtectOff) != 0; }
bool Locked(HXTblInfo* lpI, SHORT col, SHORT row) { return HXTGetPropWord(lpI->lpT, col, row, kHXPropLocked) != 0; }

// Keeps a coordinate between -1 and the last line; -1 stands for the whole row or column. With 10
// lines, 12 becomes 9 and -5 becomes -1; with no lines the result is -1.
SHORT Limit(int v, int count) { return static_cast<SHORT>(std::clamp(v, -1, std::max(count - 1, -1))); }

// The rectangle of the range from the anchor to the current cell, and whether it is inverted:
// a single cell the control covers (editable, in a table without tool bar) is not.
bool MarkRect(HXTblInfo* lpI, const SHORT anchor[2], const SHORT cur[2], RECT* rect) {
  if (HXRangeRect(lpI, rect, HXCell(anchor), HXCell(cur))) return true;
  if (!(lpI->lpT->dwFlags & kHXTNoToolBar)) return true;
  const bool editable = ProtectionOff(lpI) || (!Locked(lpI, cur[0], cur[1]) && !lpI->lpT->bReadOnly);
  return !editable;
}

// Sums the sizes of the lines that are not hidden from start on (count > 0) or before start
// (count < 0), up to the region's extent.
LONG ScrollDistance(HXTblInfo* lpI, BOOL rows, int start, int count, LONG extent) {
  // Sizes are summed in pixels, and hidden lines add nothing. For rows 20 high, a count of 3 gives
  // 60 and -3 gives -60; with one of them hidden it is 40 or -40. Summing stops at the extent,
  // since by then the whole region is replaced.
  const int lines = rows ? lpI->lpT->nRows : lpI->lpT->nCols;
  const auto size = [&](int i) -> LONG {
    if (HXLineHidden(lpI, rows, static_cast<SHORT>(i))) return 0;
    return rows ? HXRowHeight(lpI, static_cast<SHORT>(i)) : HXColWidth(lpI, static_cast<SHORT>(i));
  };
  LONG sum = 0;
  if (count > 0) {
    for (int i = start; i < start + count && i < lines && sum < extent; ++i) sum += size(i);
  } else {
    for (int i = start + count; i < start && sum > -extent; ++i) sum -= size(i);
  }
  return sum;
}

// Shifts pixels only; the first shown line is the caller's to update. With two cells given, just
// their range moves, starting at its smaller coordinate.
void ScrollLines(HXTblInfo* lpI, BOOL rows, SHORT count, const DWORD* first, const DWORD* second) {
  if (count == 0) return;
  RECT region;
  int start = rows ? lpI->nTopRow : lpI->nLeftCol;
  if (first && second) {
    HXRangeRect(lpI, &region, *first, *second);
    start = rows ? std::min(HXCellRow(*first), HXCellRow(*second)) : std::min(HXCellCol(*first), HXCellCol(*second));
  } else {
    rows ? HXRowsArea(lpI, &region) : HXColsArea(lpI, &region);
  }
  const LONG extent = rows ? region.bottom - region.top : region.right - region.left;
  const LONG sum = ScrollDistance(lpI, rows, start, count, extent);
  if (sum == 0) return;
  // A positive count moves the content up or left, hence the negated sum. The region also serves
  // as the clip, so nothing outside it is overdrawn, and the uncovered strip is invalidated for
  // painting.
  ScrollWindowEx(lpI->head.window, rows ? 0 : -sum, rows ? -sum : 0, &region, &region, nullptr, nullptr,
                 SW_INVALIDATE | SW_ERASE);
}

// Makes a line the first shown scrollable one.
void ScrollTo(HXTblInfo* lpI, BOOL rows, SHORT line, BOOL notify) {
  INT& first = rows ? lpI->nTopRow : lpI->nLeftCol;
  if (line == first) return;
  // Must run before first changes, because ScrollLines measures the distance from the old first
  // line.
  ScrollLines(lpI, rows, static_cast<SHORT>(line - first), nullptr, nullptr);
  first = line;
  HXCacheSizes(lpI);
  HXCtlShowCtl(lpI);
  // Paints the uncovered strip at once, before the notification goes out.
  UpdateWindow(lpI->head.window);
  // A zero answer lets the scroll bar follow. It is moved with notify off, or SetScroll would call
  // back into ScrollTo. With 2 frozen rows and row 7 on top the position is 5.
  if (notify && HXTNotify(lpI, rows ? XTN_TOPROW : XTN_LEFTCOL, nullptr) == 0) {
    const int frozen = rows ? lpI->lpT->nFixedRows : lpI->lpT->nFixedCols;
    (rows ? HXSetVScroll : HXSetHScroll)(lpI, line - frozen, FALSE);
  }
}

// Moves the scroll bar and, if notify is set and the notified window answers 0, the lines as well.
// Without notify only the position changes.
void SetScroll(HXTblInfo* lpI, BOOL rows, int pos, BOOL notify) {
  const SHORT max = rows ? lpI->nVScrollMax : lpI->nHScrollMax;
  pos = std::clamp(pos, 0, std::max<int>(max, 0));
  // An unchanged position ends here, so no repeated notification is sent.
  if (pos == (rows ? lpI->nVScrollPos : lpI->nHScrollPos)) return;
  HXSetScrollPos(lpI, rows ? 1 : 0, pos);
  if (notify && HXTNotify(lpI, rows ? XTN_VSCROLL : XTN_HSCROLL, nullptr) == 0) {
    const int frozen = rows ? lpI->lpT->nFixedRows : lpI->lpT->nFixedCols;
    ScrollTo(lpI, rows, static_cast<SHORT>(frozen + pos), FALSE);
  }
}

// The largest scroll position: lines are taken from the end while they fit into the area.
SHORT ScrollMax(HXTblInfo* lpI, BOOL rows) {
  RECT area;
  rows ? HXRowsArea(lpI, &area) : HXColsArea(lpI, &area);
  const LONG room = rows ? area.bottom - area.top : area.right - area.left;
  const int count = rows ? lpI->lpT->nRows : lpI->lpT->nCols;
  const int frozen = rows ? lpI->lpT->nFixedRows : lpI->lpT->nFixedCols;
  LONG sum = 0;
  int index = count;
  // Lines that fill the room exactly already end the loop, the same limit as in MakeLineVisible.
  while (--index >= frozen && sum < room) {
    if (!HXLineHidden(lpI, rows, static_cast<SHORT>(index)))
      sum += rows ? HXRowHeight(lpI, static_cast<SHORT>(index)) : HXColWidth(lpI, static_cast<SHORT>(index));
  }
  if (sum < room) return 0;
  // The loop ends one below the line that filled the room. Take 10 rows of 20, one frozen, and a
  // room of 100: rows 9 to 5 are added, index ends at 4 and the result is 4 - (1 - 2) = 5. The top
  // row is then 1 + 5 = 6, and rows 6 to 9 show in full.
  return static_cast<SHORT>(std::clamp(index - (frozen - 2), 0, std::max(count - frozen - 1, 0)));
}

// Steps a coordinate over lines that are not hidden in table order.
SHORT StepLines(HXTblInfo* lpI, BOOL rows, SHORT from, SHORT steps) {
  // Takes one visible line per step and stops early when there is none left. With one frozen row
  // and the view scrolled, ten steps back from row 6 end at row 1, not in row 0.
  if (steps == 0) return from;
  const BOOL forward = steps > 0;
  int index = from;
  for (int n = std::abs(steps); n > 0; --n)
    if (!HXNextVisible(lpI, rows, forward, &index)) break;
  const int frozen = rows ? lpI->lpT->nFixedRows : lpI->lpT->nFixedCols;
  const int first = rows ? lpI->nTopRow : lpI->nLeftCol;
  // Backwards out of a scrolled view the view scrolls back instead of jumping into the frozen lines.
  if (!forward && first > frozen && index < frozen && from >= frozen) index = frozen;
  return static_cast<SHORT>(index);
}

// Scrolls so that a line is fully shown in its area.
void MakeLineVisible(HXTblInfo* lpI, BOOL rows, SHORT line) {
  RECT span, area;
  rows ? HXRowSpan(lpI, &span, line) : HXColSpan(lpI, &span, line);
  rows ? HXRowsArea(lpI, &area) : HXColsArea(lpI, &area);
  const LONG farEdge = rows ? span.bottom : span.right;
  const LONG areaNear = rows ? area.top : area.left, areaFar = rows ? area.bottom : area.right;
  const int frozen = rows ? lpI->lpT->nFixedRows : lpI->lpT->nFixedCols;
  if (line < (rows ? lpI->nTopRow : lpI->nLeftCol)) {
    // A line scrolled away before the first shown one has no span to measure: it becomes the
    // first shown line.
    ScrollTo(lpI, rows, line, TRUE);
  } else if (farEdge >= areaFar) {
    // The line becomes the last one fully shown.
    const LONG room = areaFar - areaNear;
    LONG sum = 0;
    // Starting with the line itself makes sure that a line larger than the whole area still
    // becomes the first one shown.
    SHORT newFirst = line;
    // Walks back from the line and adds sizes while they stay below the room. For rows of 20 and a
    // room of 100, making row 9 visible puts row 6 first.
    for (int i = line; i >= frozen; --i) {
      if (HXLineHidden(lpI, rows, static_cast<SHORT>(i))) continue;
      sum += rows ? HXRowHeight(lpI, static_cast<SHORT>(i)) : HXColWidth(lpI, static_cast<SHORT>(i));
      if (sum >= room) break;
      newFirst = static_cast<SHORT>(i);
    }
    ScrollTo(lpI, rows, newFirst, TRUE);
  } else if (farEdge <= areaNear) {
    ScrollTo(lpI, rows, line, TRUE);
  }
}

// Moves the anchor's, the current cell's and the range corners' coordinate at or after
// (insert) or after (delete) the index one on or back.
void ShiftLines(HXTblInfo* lpI, BOOL rows, int index, int by) {
  // In these arrays index 0 is the column and 1 the row; rcRange holds its second corner two
  // places further on.
  const int axis = rows ? 1 : 0;
  // Inserting at 3 moves a coordinate of 3 to 4 and leaves 2. Deleting 3 moves 4 to 3 but leaves
  // 3, which then names the line that took its place. A -1 lies below every line index and does
  // not move.
  SHORT* coords[] = {&lpI->ptAnchor[axis], &lpI->ptCur[axis], &lpI->rcRange[axis], &lpI->rcRange[axis + 2]};
  for (SHORT* c : coords)
    if (by > 0 ? *c >= index : *c > index) *c = static_cast<SHORT>(*c + by);
}

int InsertView(HXTblInfo* lpI, BOOL rows, int index) {
  const int result = rows ? HXTInsertRow(lpI->lpT, index) : HXTInsertCol(lpI->lpT, index);
  // The coordinates move only if the table accepted the line; otherwise they would point beside
  // their cells.
  if (result == 0) ShiftLines(lpI, rows, index, 1);
  return result;
}

int DeleteView(HXTblInfo* lpI, BOOL rows, int index) {
  const int axis = rows ? 1 : 0;
  // When anchor and current cell both lie on the line to be deleted, the edit state drops to 1 and
  // the window is repainted while the line still exists.
  if (lpI->ptCur[axis] == index && lpI->ptAnchor[axis] == index) {
    HXCtlSetState(lpI, 1, TRUE);
    UpdateWindow(lpI->head.window);
  }
  const int result = rows ? HXTDeleteRow(lpI, lpI->lpT, index) : HXTDeleteCol(lpI, lpI->lpT, index);
  if (result == 0) ShiftLines(lpI, rows, index, -1);
  return result;
}

}  // namespace

int HXTNotify(HXTblInfo* lpI, int code, const SHORT* cell) {
  // The position is in place before the record buffer reads it.
  if (cell) {
    lpI->ptNotify[0] = cell[0];
    lpI->ptNotify[1] = cell[1];
  }
  // The record buffer gets the code first and may answer for the window. A quiet control sends
  // nothing and returns 0, which the callers here take as leave to go on.
  int result = 0;
  if (HXRecBufHook(lpI, code, &result)) return result;
  if (lpI->head.flags & kHCtlQuiet) return 0;
  return HNotify(&lpI->head, code);
}

// Code 0 clears the last error without a notification.
void HXTSetLastError(HXTblInfo* lpI, int code) {
  lpI->nLastError = code;
  if (code != 0) HXTNotify(lpI, XTN_ERROR, nullptr);
}

// Returns 1 when the position was accepted and 0 when there is no table, the running edit cannot
// end or the notified window refuses. The notify argument governs only XTN_SELCHANGED; the
// question before the move is sent regardless.
int HXSetCurrent(HXTblInfo* lpI, SHORT col, SHORT row, BOOL notify, BOOL extend, BOOL scroll) {
  HXTable* t = lpI->lpT;
  if (!t) return 0;
  // The cell stays current while its edit cannot end (a refused or unreadable value).
  if (HXEditState(lpI) > 3 && HXCtlSetState(lpI, 3, TRUE) != 0 && HXEditState(lpI) >= 5) return 0;
  if (scroll)
    lpI->head.flags &= static_cast<WORD>(~kHXNoScroll);
  else
    lpI->head.flags |= kHXNoScroll;
  // Column -1 selects the entire row. A row of -1 is left alone, as it already stands for a whole
  // column.
  if ((t->dwFlags & kHXTWholeRows) && row != -1) col = -1;
  if (t->dwFlags & kHXTSingleCells) extend = FALSE;
  int code = XTN_MOVECURRENT;
  if (extend) {
    // A selection begun on whole rows or columns stays one while it is extended, whichever cell is
    // passed in.
    if (lpI->ptAnchor[0] == -1) col = -1;
    if (lpI->ptAnchor[1] == -1) row = -1;
    code = XTN_EXTENDSEL;
  }
  // Stored before the question is sent, because the window may write another target here, which is
  // read back and limited to the table below.
  lpI->ptNotify[0] = col;
  lpI->ptNotify[1] = row;
  if (HXTNotify(lpI, code, lpI->ptNotify)) return 0;
  // The notified window may have moved the position.
  col = Limit(lpI->ptNotify[0], t->nCols);
  row = Limit(lpI->ptNotify[1], t->nRows);

  const bool range = col == -1 || row == -1 || (extend && (col != lpI->ptAnchor[0] || row != lpI->ptAnchor[1]));
  const bool editable = !range && !t->bReadOnly && (ProtectionOff(lpI) || !Locked(lpI, col, row));
  const int state = HXEditState(lpI);
  const bool sameCell = col == lpI->ptCur[0] && row == lpI->ptCur[1];
  // Also true when the cell stays the same but a range (state 2) shrinks to that single cell,
  // since the marking has to change then.
  const bool changed = state == 0 || !sameCell || (state == 2 && !range);
  // Must come before ptCur is updated: HXMakeVisible compares the new position with the old one to
  // decide which axis needs scrolling.
  if (scroll) row = static_cast<SHORT>(HXMakeVisible(lpI, col, row));
  if (changed) {
    // The old corners are kept so that HXInvertSelection can take back just the part of the
    // marking that no longer applies.
    const SHORT oldAnchor[2] = {lpI->ptAnchor[0], lpI->ptAnchor[1]};
    const SHORT oldCur[2] = {lpI->ptCur[0], lpI->ptCur[1]};
    lpI->ptCur[0] = col;
    lpI->ptCur[1] = row;
    if (!extend) {
      lpI->ptAnchor[0] = col;
      lpI->ptAnchor[1] = row;
    }
    if (notify && !(lpI->head.flags & kHXCaptured)) HXTNotify(lpI, XTN_SELCHANGED, nullptr);
    if (!SelectionHidden(lpI)) {
      HDC dc = GetDC(lpI->head.window);
      // Below state 2 there is no earlier marking to take back, so only the new one is drawn.
      const bool marked = HXEditState(lpI) >= 2;
      HXInvertSelection(lpI, dc, marked ? oldAnchor : nullptr, marked ? oldCur : nullptr);
      ReleaseDC(lpI->head.window, dc);
    }
  }
  // Set after the inversion, which still tests the previous state. State 4 is an editable cell, 2
  // a range and 3 a single cell that cannot be edited.
  HXCtlSetState(lpI, editable ? 4 : range ? 2 : 3, TRUE);
  return 1;
}

// Steps both axes over hidden lines and leaves the move to HXSetCurrent. The result is 1 even if
// that move was refused.
int HXMoveCurrent(HXTblInfo* lpI, SHORT cols, SHORT rows, BOOL extend) {
  const SHORT col = StepLines(lpI, FALSE, lpI->ptCur[0], cols);
  const SHORT row = StepLines(lpI, TRUE, lpI->ptCur[1], rows);
  HXSetCurrent(lpI, col, row, TRUE, extend, TRUE);
  return 1;
}

// Handles each axis by itself and skips it if it has not changed, stands for a whole line or lies
// in the frozen part. The row is returned unchanged.
int HXMakeVisible(HXTblInfo* lpI, SHORT col, SHORT row) {
  if (col != lpI->ptCur[0] && col != -1 && col >= lpI->lpT->nFixedCols) MakeLineVisible(lpI, FALSE, col);
  if (row != lpI->ptCur[1] && row != -1 && row >= lpI->lpT->nFixedRows) MakeLineVisible(lpI, TRUE, row);
  return row;
}

// From state 4 on the edit control shows the cell and is brought back; in states 1 to 3 the range
// is repainted instead.
void HXShowSelection(HXTblInfo* lpI) {
  if (!SelectionHidden(lpI)) return;
  lpI->head.flags &= static_cast<WORD>(~kHXSelHidden);
  const int state = HXEditState(lpI);
  if (state >= 4)
    HXCtlShowCtl(lpI);
  else if (state >= 1)
    HXInvalidateRange(lpI, HXCell(lpI->ptAnchor), HXCell(lpI->ptCur));
}

void HXHideSelection(HXTblInfo* lpI) {
  // With bKeepFormulas set, the work is done even if the selection is already hidden, because the
  // edit state must be reset to 1 at the end.
  const bool dropMarking = lpI->lpT && lpI->lpT->bKeepFormulas;
  if (!dropMarking && SelectionHidden(lpI)) return;
  lpI->head.flags |= kHXSelHidden;
  const int state = HXEditState(lpI);
  if (state >= 4)
    HXCtlHideCtl(lpI);
  else if (state >= 1)
    HXInvalidateRange(lpI, HXCell(lpI->ptAnchor), HXCell(lpI->ptCur));
  if (dropMarking) lpI->head.flags = static_cast<WORD>((lpI->head.flags & ~kHXEditStateMask) | 1);
}

void HXInvertCurrent(HXTblInfo* lpI, HDC dc) {
  if (!lpI->lpT || lpI->lpT->nRows <= 0) return;
  RECT r;
  HXRangeRect(lpI, &r, HXCell(lpI->ptAnchor), HXCell(lpI->ptCur));
  const int saved = SaveDC(dc);
  // Leaves out everything but a border two pixels wide, so only a frame is inverted. A second call
  // over the same range removes it again.
  ExcludeClipRect(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
  InvertRect(dc, &r);
  RestoreDC(dc, saved);
}

void HXInvertSelection(HXTblInfo* lpI, HDC dc, const SHORT* oldAnchor, const SHORT* oldCur) {
  if (!lpI->lpT || lpI->lpT->nRows <= 0) return;
  RECT now;
  const bool invertNow = MarkRect(lpI, lpI->ptAnchor, lpI->ptCur, &now);
  const int saved = SaveDC(dc);
  // Without old corners only the new marking is drawn. The edit state must still be the one from
  // before the move.
  if (oldAnchor && oldCur && HXEditState(lpI) >= 2) {
    RECT before;
    if (MarkRect(lpI, oldAnchor, oldCur, &before)) {
      // Only the part that changed is touched: the overlap would be inverted twice.
      if (invertNow) {
        RECT overlap;
        HXIntersectRect(&overlap, &before, &now);
        ExcludeClipRect(dc, overlap.left, overlap.top, overlap.right, overlap.bottom);
      }
      InvertRect(dc, &before);
    }
  }
  // The clip set above still applies here. When a selection of rows 1 to 3 grows to row 5, the
  // overlap of rows 1 to 3 is left alone and only rows 4 and 5 are inverted.
  if (invertNow) InvertRect(dc, &now);
  RestoreDC(dc, saved);
}

void HXScrollCols(HXTblInfo* lpI, SHORT count, const DWORD* first, const DWORD* second) {
  ScrollLines(lpI, FALSE, count, first, second);
}
void HXScrollRows(HXTblInfo* lpI, SHORT count, const DWORD* first, const DWORD* second) {
  ScrollLines(lpI, TRUE, count, first, second);
}
void HXScrollToCol(HXTblInfo* lpI, SHORT col, BOOL notify) { ScrollTo(lpI, FALSE, col, notify); }
void HXScrollToRow(HXTblInfo* lpI, SHORT row, BOOL notify) { ScrollTo(lpI, TRUE, row, notify); }

// A nonzero bar means vertical. The position is recorded even if the table has no such bar,
// because scrolling depends on it either way.
void HXSetScrollPos(HXTblInfo* lpI, int bar, int pos) {
  (bar ? lpI->nVScrollPos : lpI->nHScrollPos) = static_cast<SHORT>(pos);
  if (lpI->lpT && (lpI->lpT->dwFlags & (bar ? kHXTVScroll : kHXTHScroll)))
    SetScrollPos(lpI->head.window, bar ? SB_VERT : SB_HORZ, pos, TRUE);
}

void HXSetHScroll(HXTblInfo* lpI, int pos, BOOL notify) { SetScroll(lpI, FALSE, pos, notify); }
void HXSetVScroll(HXTblInfo* lpI, int pos, BOOL notify) { SetScroll(lpI, TRUE, pos, notify); }

// Brings cells, limits and bars in line with the table's present size. The sizes are cached first,
// and each limit is set before the position is pulled back, as SetScroll clamps to it.
void HXUpdateScrollBars(HXTblInfo* lpI) {
  HXTable* t = lpI->lpT;
  if (!t) return;
  HXCacheSizes(lpI);
  if (t->nCols <= 0 || t->nRows <= 0) HXCtlSetState(lpI, 0, TRUE);
  for (SHORT* cell : {lpI->ptCur, lpI->ptAnchor}) {
    // In a table without lines this gives -1.
    cell[0] = static_cast<SHORT>(std::min<int>(cell[0], t->nCols - 1));
    cell[1] = static_cast<SHORT>(std::min<int>(cell[1], t->nRows - 1));
  }
  // A position beyond the new limit is corrected without notification, so the lines themselves do
  // not move here.
  lpI->nVScrollMax = ScrollMax(lpI, TRUE);
  if (lpI->nVScrollPos > lpI->nVScrollMax) HXSetVScroll(lpI, lpI->nVScrollMax, FALSE);
  lpI->nHScrollMax = ScrollMax(lpI, FALSE);
  if (lpI->nHScrollPos > lpI->nHScrollMax) HXSetHScroll(lpI, lpI->nHScrollMax, FALSE);
  HXTNotify(lpI, XTN_SCROLLRANGES, nullptr);
  HWND window = lpI->head.window;
  // Windows hides a standard scroll bar whose range is empty. That removes the bar when the table
  // has none, and with kHXTKeepVScroll a limit of 0 is raised to 1 to keep it in place.
  if (!(t->dwFlags & kHXTVScroll))
    SetScrollRange(window, SB_VERT, 0, 0, TRUE);
  else if (!(t->dwFlags & kHXTKeepVScroll))
    SetScrollRange(window, SB_VERT, 0, lpI->nVScrollMax, FALSE);
  else
    SetScrollRange(window, SB_VERT, 0, lpI->nVScrollMax ? lpI->nVScrollMax : 1, FALSE);
  SetScrollRange(window, SB_HORZ, 0, (t->dwFlags & kHXTHScroll) ? lpI->nHScrollMax : 0, !(t->dwFlags & kHXTHScroll));
}

void HXTblRefresh(HXTblInfo* lpI, BOOL erase) {
  HXUpdateScrollBars(lpI);
  RECT client;
  HXClientRect(lpI, &client);
  InvalidateRect(lpI->head.window, &client, erase);
  // Sets the same cell again to renew its edit state. Extending keeps the anchor, so a selected
  // range survives, and the view is not scrolled.
  HXSetCurrent(lpI, lpI->ptCur[0], lpI->ptCur[1], FALSE, TRUE, FALSE);
}

int HXInsertRowView(HXTblInfo* lpI, int index) { return InsertView(lpI, TRUE, index); }
int HXInsertColView(HXTblInfo* lpI, int index) { return InsertView(lpI, FALSE, index); }
// The deletions drop the selection first if it lies wholly on that line. Like the insertions, they
// pass on the table's result, where 0 means done.
int HXDeleteRowView(HXTblInfo* lpI, int index) { return DeleteView(lpI, TRUE, index); }
int HXDeleteColView(HXTblInfo* lpI, int index) { return DeleteView(lpI, FALSE, index); }
