/*
 * Shows a long run of numbered records through a table that holds only a stretch of them: unfrozen
 * line frozen + i carries record nFirst + i, for i below nCount. The owner's callback loads a line
 * on XTRB_FETCH and takes a changed one back on XTRB_STORE before it is dropped. After
 * HXSetRecBuffer has set this up, HXRecBufGoto moves the stretch by dropping at one end and
 * filling at the other, and HXRecBufHook turns table notifications into such moves or into calls
 * to the owner.
 */
#include "vynor/XtWinLib/hxrecbuf.h"

#include <algorithm>
#include <cstdint>

#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

constexpr const char* kTag = "HXSetRecBuffer,lpRB (hxrecbuf)";
constexpr SHORT kRecords = 100;

bool Rows(const HXRecBuffer* rb) { return !(rb->wFlags & kHXRBColumns); }
int Frozen(const HXTblInfo* lpI, const HXRecBuffer* rb) {
  return Rows(rb) ? lpI->lpT->nFixedRows : lpI->lpT->nFixedCols;
}
int FirstShown(const HXTblInfo* lpI, const HXRecBuffer* rb) { return Rows(rb) ? lpI->nTopRow : lpI->nLeftCol; }

INT Call(HXTblInfo* lpI, HXRecBuffer* rb, WORD code, WPARAM wParam, LPARAM lParam) {
  return rb->lpfnCallback ? rb->lpfnCallback(rb->lpUser, lpI->head.window, code, wParam, lParam) : 0;
}

void InsertLine(HXTblInfo* lpI, const HXRecBuffer* rb, int line) {
  Rows(rb) ? HXInsertRowView(lpI, line) : HXInsertColView(lpI, line);
}
void DeleteLine(HXTblInfo* lpI, const HXRecBuffer* rb, int line) {
  Rows(rb) ? HXDeleteRowView(lpI, line) : HXDeleteColView(lpI, line);
}
// The line's own changed mark (the table default carries one after any change).
bool LineChanged(HXTblInfo* lpI, const HXRecBuffer* rb, int line) {
  return (Rows(rb) ? HXTGetOwnPropWord(lpI->lpT, -2, line, kHXPropChanged)
                   : HXTGetOwnPropWord(lpI->lpT, line, -2, kHXPropChanged)) != 0;
}

// The cell's record line and its place inside the record.
int LineOf(const HXRecBuffer* rb, const SHORT cell[2]) { return Rows(rb) ? cell[1] : cell[0]; }
int PlaceOf(const HXRecBuffer* rb, const SHORT cell[2]) { return Rows(rb) ? cell[0] : cell[1]; }

// Appends records until the buffer is full or the callback answers non-zero. The line is inserted
// before the fetch that fills it, so a missing record's line has to be taken out again.
int FillForward(HXTblInfo* lpI, HXRecBuffer* rb) {
  const int frozen = Frozen(lpI, rb);
  int loaded = 0;
  while (rb->nCount < rb->nSize) {
    const int line = frozen + rb->nCount;
    InsertLine(lpI, rb, line);
    if (Call(lpI, rb, XTRB_FETCH, static_cast<WPARAM>(rb->nFirst + rb->nCount), line) != 0) {
      DeleteLine(lpI, rb, line);
      rb->wFlags |= kHXRBEndKnown;
      break;
    }
    ++rb->nCount;
    ++loaded;
  }
  rb->nTotal = std::max(rb->nTotal, rb->nFirst + rb->nCount);
  return loaded;
}

// Records before the held ones are fetched nearest first, so that a source that has no such
// record ends the fill with every held line showing its record.
int FillBackward(HXTblInfo* lpI, HXRecBuffer* rb) {
  const int frozen = Frozen(lpI, rb);
  const int free = std::min<int>(rb->nSize - rb->nCount, rb->nFirst);
  if (free <= 0) return 0;
  // The line number is kept, not the record: after the fill the view starts that many records
  // earlier.
  const INT keep = FirstShown(lpI, rb);
  for (int i = 0; i < free; ++i) InsertLine(lpI, rb, frozen);
  int filled = 0;
  while (filled < free &&
         Call(lpI, rb, XTRB_FETCH, static_cast<WPARAM>(rb->nFirst - 1 - filled), frozen + free - 1 - filled) == 0)
    ++filled;
  for (int i = filled; i < free; ++i) DeleteLine(lpI, rb, frozen);
  rb->nFirst -= filled;
  rb->nCount = static_cast<SHORT>(rb->nCount + filled);
  (Rows(rb) ? lpI->nTopRow : lpI->nLeftCol) = keep;
  return filled;
}

// The view shows the target's line first; the scroll bar counts records.
void ShowRecord(HXTblInfo* lpI, HXRecBuffer* rb, INT target) {
  const int frozen = Frozen(lpI, rb);
  const int offset = std::max(target - rb->nFirst, 0);
  // The first shown line keeps its number although its record may be another, so the window is
  // repainted instead of scrolled.
  if (offset == 0 && FirstShown(lpI, rb) == frozen) {
    HXCacheSizes(lpI);
    InvalidateRect(lpI->head.window, nullptr, TRUE);
    UpdateWindow(lpI->head.window);
    if (HXEditState(lpI) >= 4) HXCtlShowCtl(lpI);
  } else {
    Rows(rb) ? HXScrollToRow(lpI, static_cast<SHORT>(frozen + offset), FALSE)
             : HXScrollToCol(lpI, static_cast<SHORT>(frozen + offset), FALSE);
  }
  HXSetScrollPos(lpI, Rows(rb) ? 1 : 0, rb->nFirst + offset);
}

void GoBackward(HXTblInfo* lpI, HXRecBuffer* rb, INT* target, INT cur) {
  // A move back from inside the buffer stops at its first record; earlier ones are fetched only
  // when the view already starts there.
  if (rb->nFirst < cur && *target < rb->nFirst) *target = rb->nFirst;
  if (*target >= rb->nFirst) return;
  const INT distance = cur - *target;
  // From nFirst 50 with 100 held to target 20, records 120 to 149 are dropped, 50 to 119 stay and
  // 20 to 49 are fetched.
  if (distance < rb->nCount) {
    HXRecBufDrop(lpI, static_cast<SHORT>(rb->nCount - distance), TRUE);
    FillBackward(lpI, rb);
  } else {
    HXRecBufReset(lpI);
    rb->nFirst = *target;
    FillForward(lpI, rb);
  }
}

void GoForward(HXTblInfo* lpI, HXRecBuffer* rb, INT* target, INT cur, BOOL exact) {
  // Away from the first held record the buffer stays as it is and ShowRecord just scrolls.
  if (cur != rb->nFirst) return;
  const INT distance = *target - cur;
  if (distance < rb->nCount) {
    HXRecBufDrop(lpI, static_cast<SHORT>(rb->nCount - distance), FALSE);
    FillForward(lpI, rb);
  } else {
    // Past the source's end nFirst steps back by nSize until something loads: for target 250 and
    // 120 records it tries 250, 150 and 50, then holds 50 to 119.
    HXRecBufReset(lpI);
    rb->nFirst = *target;
    while (FillForward(lpI, rb) == 0 && rb->nFirst > 0) rb->nFirst = rb->nFirst <= rb->nSize ? 0 : rb->nFirst - rb->nSize;
  }
  // Room left by the source's end is used for earlier records: 50 to 119 grows to 20 to 119.
  if (rb->nCount < rb->nSize && rb->nFirst != 0) {
    FillBackward(lpI, rb);
    if (!exact) *target = rb->nFirst;
  }
}

// A cell notification of a held record goes to the owner instead of the parent.
int CellCode(HXTblInfo* lpI, HXRecBuffer* rb, WORD code, int* result) {
  INT record = 0;
  if (!HXRecBufIndexOf(lpI, HXCell(lpI->ptNotify), &record)) return 0;
  const LPARAM position = MAKELONG(PlaceOf(rb, lpI->ptNotify), LineOf(rb, lpI->ptNotify));
  *result = Call(lpI, rb, code, static_cast<WPARAM>(record), position);
  return 1;
}

int LineCode(HXTblInfo* lpI, HXRecBuffer* rb, WORD code, int* result) {
  INT record = 0;
  if (!HXRecBufIndexOf(lpI, HXCell(lpI->ptNotify), &record)) return 0;
  *result = Call(lpI, rb, code, static_cast<WPARAM>(record), 0);
  // When the owner answers 0, the record leaves both counts; nFirst stays, so the records after it
  // number one lower.
  if (code == XTRB_DELETE && *result == 0) {
    --rb->nCount;
    --rb->nTotal;
  }
  return 1;
}

}  // namespace

int HXSetRecBuffer(HXTblInfo* lpI, HXRecBufProc callback, void* user) {
  if (!lpI->lpRecBuffer) lpI->lpRecBuffer = XTAlloc(sizeof(HXRecBuffer), 0, kTag);
  HXRecBuffer* rb = HXRecBuf(lpI);
  if (!rb) return -13;
  // The buffer starts over at record 0: records held for another owner, or from a later
  // record on, are dropped (and stored) rather than relabelled.
  int result = 0;
  // Has to run before the new callback is stored, since the drop hands changed lines to the old
  // one.
  if (callback != rb->lpfnCallback || user != rb->lpUser || rb->nFirst != 0) result = HXRecBufReset(lpI);
  rb->lpUser = user;
  // HXRecBufHook ignores notifications while this flag is off, which covers the XTRB_START call.
  rb->wFlags &= static_cast<WORD>(~kHXRBActive);
  rb->nFirst = 0;
  rb->lpfnCallback = callback;
  // Size 0 keeps the fills from running without a callback, where Call's 0 would pass for a loaded
  // record.
  rb->nSize = callback ? kRecords : 0;
  if (callback) {
    // The title line that would number the records shows nothing.
    Rows(rb) ? HXTSetColProp(lpI->lpT, -1, kHXPropText, u" ") : HXTSetRowProp(lpI->lpT, -1, kHXPropText, u" ");
    Call(lpI, rb, XTRB_START, 0, 0);
    rb->wFlags |= kHXRBActive;
    FillForward(lpI, rb);
  }
  (Rows(rb) ? lpI->nTopRow : lpI->nLeftCol) = Frozen(lpI, rb);
  HXTblRefresh(lpI, TRUE);
  return result;
}

// Stores nothing: changed lines reach the owner through the reset on XTN_DESTROYING, which has to
// come first.
void HXRecBufFree(HXTblInfo* lpI) {
  XTFree(lpI->lpRecBuffer, kTag);
  lpI->lpRecBuffer = nullptr;
}

// With nFirst 40, two frozen rows and top row 5, the current record is 43.
INT HXRecBufCurrent(HXTblInfo* lpI) {
  const HXRecBuffer* rb = HXRecBuf(lpI);
  return rb ? rb->nFirst + (FirstShown(lpI, rb) - Frozen(lpI, rb)) : 0;
}

int HXRecBufGoto(HXTblInfo* lpI, INT target, BOOL exact) {
  HXRecBuffer* rb = HXRecBuf(lpI);
  if (!rb) return -1;
  target = std::max(target, 0);
  const INT cur = HXRecBufCurrent(lpI);
  if (target == cur) return 0;
  if (target < cur)
    GoBackward(lpI, rb, &target, cur);
  else
    GoForward(lpI, rb, &target, cur, exact);
  // An inexact forward move can end where it began: from 20 to 30 with 120 records, the refill
  // brings nFirst back to 20.
  if (target != cur) ShowRecord(lpI, rb, target);
  return 0;
}

// Empties the buffer from the tail, which leaves nFirst unchanged for the caller to set.
int HXRecBufReset(HXTblInfo* lpI) { return HXRecBuf(lpI) ? HXRecBufDrop(lpI, 0, TRUE) : -1; }

int HXRecBufIndexOf(HXTblInfo* lpI, DWORD cell, INT* record) {
  const HXRecBuffer* rb = HXRecBuf(lpI);
  if (!rb) return 0;
  const SHORT pair[2] = {HXCellCol(cell), HXCellRow(cell)};
  const int index = LineOf(rb, pair) - Frozen(lpI, rb);
  if (index < 0 || index >= rb->nCount) return 0;
  if (record) *record = rb->nFirst + index;
  return 1;
}

int HXRecBufIsVisible(HXTblInfo* lpI, DWORD cell) {
  const HXRecBuffer* rb = HXRecBuf(lpI);
  if (!rb) return 0;
  const SHORT pair[2] = {HXCellCol(cell), HXCellRow(cell)};
  const int line = LineOf(rb, pair);
  if (line < Frozen(lpI, rb)) return 1;
  int more = 0;
  const int full = Rows(rb) ? HXFullRows(lpI, &more) : HXFullCols(lpI, &more);
  const int first = FirstShown(lpI, rb);
  return line >= first && line - first < full - more;
}

int HXRecBufFill(HXTblInfo* lpI, BOOL forward) {
  HXRecBuffer* rb = HXRecBuf(lpI);
  if (!rb) return 0;
  return forward ? FillForward(lpI, rb) : FillBackward(lpI, rb);
}

// Leaves at most the given number of records: the first ones with tail set, otherwise the last
// ones, with nFirst moving up.
int HXRecBufDrop(HXTblInfo* lpI, SHORT from, BOOL tail) {
  HXRecBuffer* rb = HXRecBuf(lpI);
  if (!rb) return -1;
  const int frozen = Frozen(lpI, rb);
  // From the tail the lines after the dropped one move up: the records still count on.
  for (INT dropped = 0; from < rb->nCount; ++dropped) {
    const int line = tail ? frozen + from : frozen;
    const INT record = tail ? rb->nFirst + from + dropped : rb->nFirst;
    // The owner gets the line number, so the store must precede the deletion; its answer is not
    // looked at.
    if (LineChanged(lpI, rb, line)) Call(lpI, rb, XTRB_STORE, static_cast<WPARAM>(record), line);
    DeleteLine(lpI, rb, line);
    --rb->nCount;
    if (!tail) ++rb->nFirst;
  }
  return 0;
}

void HXRecBufRect(HXTblInfo* lpI, DWORD* first, DWORD* last) {
  const HXRecBuffer* rb = HXRecBuf(lpI);
  if (!rb) return;
  const int end = Frozen(lpI, rb) + rb->nCount - 1;
  const int shown = FirstShown(lpI, rb);
  *first = Rows(rb) ? HXCell(-1, shown) : HXCell(shown, -1);
  *last = Rows(rb) ? HXCell(-1, end) : HXCell(end, -1);
}

// Returns 1 when the notification is dealt with and its answer is in result, 0 to leave it to the
// table.
int HXRecBufHook(HXTblInfo* lpI, int code, int* result) {
  HXRecBuffer* rb = HXRecBuf(lpI);
  if (!rb || !(rb->wFlags & kHXRBActive)) return 0;
  const bool rows = Rows(rb);
  switch (code) {
    case XTN_VALUECHANGING: return CellCode(lpI, rb, XTRB_CHANGING, result);
    case XTN_VALUECHANGED: return CellCode(lpI, rb, XTRB_CHANGED, result);
    case XTN_INSERT: return LineCode(lpI, rb, XTRB_INSERTING, result);
    case XTN_DELETE: return LineCode(lpI, rb, XTRB_DELETE, result);
    case XTN_DESTROYING: HXRecBufReset(lpI); return 0;
    case XTN_LEFTCOL:
    case XTN_TOPROW:
      if ((code == XTN_TOPROW) != rows) return 0;
      HXSetScrollPos(lpI, rows ? 1 : 0, HXRecBufCurrent(lpI));
      *result = 1;  // the bar counts records: the table leaves it alone
      return 1;
    case XTN_HSCROLL:
    case XTN_VSCROLL:
      if ((code == XTN_VSCROLL) != rows) return 0;
      HXRecBufGoto(lpI, rows ? lpI->nVScrollPos : lpI->nHScrollPos, TRUE);
      *result = 1;  // the view followed the record: the table scrolls no further
      return 1;
    case XTN_SCROLLRANGES: {
      // The bar counts every known record, as far as its 16-bit range reaches.
      SHORT& max = rows ? lpI->nVScrollMax : lpI->nHScrollMax;
      // The held lines are exchanged for all known records: a maximum of 90 with 100 held of 500
      // becomes 490. The 64-bit sum cannot overflow before the clamp.
      max = static_cast<SHORT>(std::clamp<int64_t>(int64_t{max} + rb->nTotal - rb->nCount, 0, 0x7FFF));
      *result = 0;
      return 1;
    }
    default: return 0;
  }
}
