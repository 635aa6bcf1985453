// The grid window's geometry, hit testing, scrolling with its scroll bars and the record
// window that keeps only part of the owner's record set.
#include <algorithm>

#include "HGridParts.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"

using namespace hgrid;

namespace {

// The widths of the visible fields from first to last - 1.
int WidthsBetween(HGridInfo* info, int first, int last) {
  int sum = 0;
  for (int f = first; f < last; ++f) sum += Width(info, f);
  return sum;
}

int FixedWidth(HGridInfo* info) { return WidthsBetween(info, 0, info->grid ? info->grid->fixedFields : 0); }

// Falls back to 20 when no height is set, so the result is never 0 and can be divided by.
int RowHeight(HGridInfo* info) { return info->grid && info->grid->rowHeight > 0 ? info->grid->rowHeight : 20; }

// visibleRows also counts a row cut off at the bottom; this is the 1 to take away for it.
int PartialRow(HGridInfo* info) { return StateHas(info, kHGPartialRow) ? 1 : 0; }

// The rows that show whole.
int WholeRows(HGridInfo* info) { return std::max(info->visibleRows - PartialRow(info), 1); }

// Has the uncovered strip painted at once, so that a following scroll shifts finished pixels.
void ScrollPixels(HGridInfo* info, int dx, int dy, const RECT& area) {
  RECT r = area;
  ScrollWindowEx(info->window, dx, dy, &r, &r, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  UpdateWindow(info->window);
}

}  // namespace

void HGClientArea(HGridInfo* info, RECT* rect) {
  GetClientRect(info->window, rect);
  if (info->toolbar && IsWindow(info->toolbar)) rect->top += HWindowHeight(info->toolbar);
}

// Leaves just the cells. Its corner is the origin for the row, column and hit calculations below.
void HGDataArea(HGridInfo* info, RECT* rect) {
  HGClientArea(info, rect);
  if (GridHas(info, kHGridHeader)) rect->top += info->grid->headerHeight;
  if (GridHas(info, kHGridNumbers)) rect->left += info->grid->numberWidth;
}

// The part that moves sideways. It includes the header, because headers scroll along with their
// columns. The left edge stops at the right one if the fixed fields fill the window.
void HGScrollArea(HGridInfo* info, RECT* rect) {
  RECT data;
  HGDataArea(info, &data);
  HGClientArea(info, rect);
  rect->left = std::min(data.left + FixedWidth(info), static_cast<int>(rect->right));
}

// Returns 1 when the column has a width, even if it lies right of the window. Field -1 is the
// number column; an unknown or scrolled-out field gets an empty rectangle at the left of the data.
// The bottom is open, to be cut by a row.
int HGColumnRect(HGridInfo* info, RECT* rect, int field) {
  RECT client, data;
  HGClientArea(info, &client);
  HGDataArea(info, &data);
  rect->top = client.top;
  rect->bottom = kCoordLimit;
  int left = 0, width = 0;
  if (field == -1) {
    left = client.left;
    width = GridHas(info, kHGridNumbers) ? info->grid->numberWidth : 0;
  } else if (field < 0 || field >= Fields(info) || (field >= info->grid->fixedFields && field < info->firstScrolled)) {
    left = data.left;
  } else if (field < info->grid->fixedFields) {
    left = data.left + WidthsBetween(info, 0, field);
    width = Width(info, field);
  } else {
    RECT scroll;
    HGScrollArea(info, &scroll);
    left = scroll.left + WidthsBetween(info, info->firstScrolled, field);
    width = Width(info, field);
  }
  rect->left = Coord(left);
  rect->right = Coord(left + width);
  return width > 0 ? 1 : 0;
}

// Record -1 is the header. The rectangle is filled in even for a record out of view; the result
// says whether some part of it shows.
int HGRowRect(HGridInfo* info, RECT* rect, int record) {
  RECT client, data;
  HGClientArea(info, &client);
  HGDataArea(info, &data);
  rect->left = client.left;
  rect->right = kCoordLimit;
  if (record == -1) {
    const int height = GridHas(info, kHGridHeader) ? info->grid->headerHeight : 0;
    rect->top = client.top;
    rect->bottom = Coord(client.top + height);
    return height > 0 ? 1 : 0;
  }
  // With data.top 30, topRow 10 and rows of 20, record 12 spans 70 to 90.
  const int top = data.top + (record - info->topRow) * RowHeight(info);
  rect->top = Coord(top);
  rect->bottom = Coord(top + RowHeight(info));
  return record >= 0 && record < Records(info) && rect->bottom > data.top && rect->top < client.bottom ? 1 : 0;
}

int HGCellRect(HGridInfo* info, RECT* rect, int field, int record, BOOL clip) {
  RECT column, row;
  // The single & makes both calls run, because both rectangles are needed below even if the first
  // call returns 0.
  const int shown = HGColumnRect(info, &column, field) & HGRowRect(info, &row, record);
  const bool visible = shown && IntersectRect(rect, &column, &row);
  if (!visible) IntersectRect(rect, &column, &row);
  // Without kHGridFillCells a cell gives up its last pixel column and row; HGInvalidateCell adds
  // them back.
  if (field >= 0 && record >= 0 && !GridHas(info, kHGridFillCells)) {
    --rect->right;
    --rect->bottom;
  }
  if (clip && !visible) {
    *rect = RECT{-50, -50, -50, -50};
    return 0;
  }
  return visible ? 1 : 0;
}

// The kind of range is read from b alone: both parts -1 mean the whole grid, field -1 whole rows,
// record -1 whole columns. The result is cut to the data area, except for the whole grid, which
// takes the client area with its header.
int HGRangeRect(HGridInfo* info, RECT* rect, DWORD a, DWORD b) {
  const bool rows = LOWORD(b) == 0xFFFF, fields = RecordOf(b) == -1;
  RECT data, first, second;
  HGDataArea(info, &data);
  if (rows && fields) {
    HGClientArea(info, rect);
    return 1;
  }
  if (rows) {
    HGRowRect(info, &first, RecordOf(a));
    HGRowRect(info, &second, RecordOf(b));
  } else if (fields) {
    HGColumnRect(info, &first, FieldOf(a));
    HGColumnRect(info, &second, FieldOf(b));
  } else {
    HGCellRect(info, &first, FieldOf(a), RecordOf(a), FALSE);
    HGCellRect(info, &second, FieldOf(b), RecordOf(b), FALSE);
  }
  UnionRect(rect, &first, &second);
  IntersectRect(rect, rect, &data);
  return a == b ? 0 : 1;
}

int HGHitTest(HGridInfo* info, POINT point, POINT* cell) {
  RECT data;
  HGDataArea(info, &data);
  int field = -1;
  if (point.x >= data.left && Fields(info) > 0) {
    int edge = data.left;
    // A point right of the last field counts as lying on it, so this is the answer unless the loop
    // finds another.
    field = Fields(info) - 1;
    for (int f = 0; f < Fields(info); ++f) {
      if (f >= info->grid->fixedFields && f < info->firstScrolled) continue;
      edge += Width(info, f);
      if (Width(info, f) && edge > point.x) {
        field = f;
        break;
      }
    }
  }
  if (field == -1 && !GridHas(info, kHGridNumbers)) field = 0;
  const int height = RowHeight(info);
  // Adding height before dividing keeps a point just above the rows from rounding to the top row:
  // with rows of 20 and topRow 0, -5 gives 15 / 20 - 1 = -1, and 25 gives 45 / 20 - 1 = 1.
  int record = info->topRow + ((point.y - data.top) + height) / height - 1;
  if (record < info->topRow) record = GridHas(info, kHGridHeader) || info->base > 0 ? -1 : 0;
  if (record >= Records(info)) record = Records(info) - 1;
  cell->x = field;
  cell->y = record;
  return 1;
}

void HGInvalidateCell(HGridInfo* info, int field, int record) {
  RECT r;
  if (HGCellRect(info, &r, field, record, TRUE)) {
    ++r.right, ++r.bottom;
    InvalidateRect(info->window, &r, FALSE);
  }
}

void HGInvalidateRange(HGridInfo* info, DWORD a, DWORD b) {
  RECT r;
  HGRangeRect(info, &r, a, b);
  ++r.right, ++r.bottom;
  InvalidateRect(info->window, &r, FALSE);
}

// Goes by the hidden flag alone, whatever is scrolled out; *field changes only when a field is
// found.
HGField* HGNextField(HGrid* grid, BOOL forward, int* field) {
  for (int f = *field + (forward ? 1 : -1); f >= 0 && f < HGFieldCount(grid); f += forward ? 1 : -1) {
    HGField* next = HGGetField(grid, f);
    if (!(next->flags & kHGFieldHidden)) {
      *field = f;
      return next;
    }
  }
  return nullptr;
}

HGField* HGNextVisibleField(HGridInfo* info, BOOL forward, int* field) {
  const int fixed = info->grid->fixedFields;
  int f = *field;
  for (;;) {
    f += forward ? 1 : -1;
    // Jumps the scrolled-out fields: with one fixed field and firstScrolled 4, forward from 0 goes
    // to 4 and back from 4 goes to 0.
    if (forward && f >= fixed && f < info->firstScrolled) f = info->firstScrolled;
    if (!forward && f < info->firstScrolled && f >= fixed) f = fixed - 1;
    if (f < 0 || f >= Fields(info)) return nullptr;
    if (Width(info, f)) {
      *field = f;
      return HGGetField(info->grid, f);
    }
  }
}

// Counts the fields from firstScrolled on that fit whole; a first field wider than the area gives
// 0.
int HGPageFields(HGridInfo* info) {
  RECT scroll;
  HGScrollArea(info, &scroll);
  int count = 0;
  for (int f = info->firstScrolled, sum = 0; f < Fields(info); ++f, ++count) {
    sum += Width(info, f);
    if (sum > scroll.right - scroll.left) break;
  }
  return count;
}

// The position is stored even when the grid has no such bar, since HGScroll and HGLayout work from
// hScrollPos.
LONG HGSetScrollPos(HGridInfo* info, HWND window, int bar, LONG position, BOOL redraw) {
  const bool horizontal = bar == SB_HORZ;
  LONG& stored = horizontal ? info->hScrollPos : info->vScrollPos;
  const LONG previous = stored;
  stored = position;
  if (GridHas(info, horizontal ? kHGridHScroll : kHGridVScroll)) SetScrollPos(window, bar, position, redraw);
  return previous;
}

// The largest absolute top row, at which the last records show whole: a total of 100 and 11 rows,
// one of them cut off, give 90.
LONG HGRowsRange(HGridInfo* info) {
  return std::max<LONG>(static_cast<LONG>(info->total) - info->visibleRows + PartialRow(info), 0);
}

// Works out the rows, the record window and both scroll ranges from the window's size. The records
// come before the vertical range, because that needs the total, which HGFillBuffer may settle.
void HGLayout(HGridInfo* info) {
  if (!info->grid) return;
  RECT data, scroll;
  HGDataArea(info, &data);
  const int height = std::max<int>(data.bottom - data.top, 0);
  // A height of 210 with rows of 20 gives 10 whole rows and 10 pixels over, so visibleRows is 11
  // and kHGPartialRow is set.
  const int q = height / RowHeight(info), m = height % RowHeight(info);
  SetState(info, kHGPartialRow, m != 0);
  info->visibleRows = static_cast<SHORT>(std::max(q + (m ? 1 : 0), 1));
  if (RecordWindow(info)) {
    // Twice the visible rows are asked for at least. The size is raised again here, because
    // HGFillBuffer leaves it at the count it reached.
    info->bufferSize = static_cast<SHORT>(std::max<int>(info->bufferSize, 2 * info->visibleRows));
    HGFillBuffer(info, FALSE);
    info->total = std::max<DWORD>(info->total, info->base + Records(info));
  } else {
    info->bufferSize = static_cast<SHORT>(Records(info));
    info->total = static_cast<DWORD>(Records(info));
  }
  const LONG range = HGRowsRange(info);
  // Keeps the bar's range within 32766: a range of 100000 gives a divisor of 4 and a bar range of
  // 25000. A range of 0 gives a divisor of 1.
  info->vScrollDivisor = (range - 1) / 32766 + 1;
  Notify(info, HGN_VRANGE);
  if (GridHas(info, kHGridVScroll))
    SetScrollRange(info->window, SB_VERT, 0,
                   std::max<int>(range / info->vScrollDivisor, GridHas(info, kHGridMinVRange) ? 1 : 0), FALSE);
  // When the window has grown or records have gone, the top row may lie too far down and is pulled
  // back.
  const LONG lastTop = std::max<LONG>(range - static_cast<LONG>(info->base), 0);
  if (info->topRow > lastTop) {
    info->topRow = static_cast<SHORT>(lastTop);
    if (StateHas(info, kHGEditorShown)) HGPlaceEditor(info);
    InvalidateRect(info->window, nullptr, TRUE);
  }
  HGSetScrollPos(info, info->window, SB_VERT, (info->topRow + static_cast<LONG>(info->base)) / info->vScrollDivisor,
                 TRUE);
  // The largest sideways position shows the last fields whole.
  HGScrollArea(info, &scroll);
  const int fixed = info->grid->fixedFields, n = Fields(info);
  int sum = 0, reached = -1;
  // Widths are added from the last field back until they fill the area. With 7 fields of 100, one
  // of them fixed, and an area of 250, field 4 brings the sum to 300, so the range is 4 and at its
  // end field 5 comes first.
  for (int f = n - 1; f >= fixed; --f) {
    sum += Width(info, f);
    if (sum >= scroll.right - scroll.left) {
      reached = f;
      break;
    }
  }
  if (reached < 0) {
    info->hScrollRange = 0;
  } else {
    info->hScrollRange = std::min(std::max(reached - fixed + 1, 0), n - fixed - 1);
    Notify(info, HGN_HRANGE);
  }
  if (info->hScrollPos > info->hScrollRange) HGScroll(info, info->hScrollRange - info->hScrollPos, 0, FALSE);
  if (GridHas(info, kHGridHScroll)) SetScrollRange(info->window, SB_HORZ, 0, info->hScrollRange, FALSE);
}

// Scrolls relative to the present view. Vertical steps go through HGSetTopRow, which may move the
// record window, so record numbers a caller holds can be out of date afterwards.
int HGScroll(HGridInfo* info, int fields, int records, BOOL hideEditor) {
  if (!info->grid) return 1;
  // The quiet state lasts for one call and holds back the two notifications sent after scrolling.
  const bool quiet = StateHas(info, kHGQuietScroll);
  SetState(info, kHGQuietScroll, false);
  const bool hidden = hideEditor && StateHas(info, kHGEditorShown) && GridHas(info, kHGridInPlace);
  if (hidden) HGHideEditorWindow(info);
  fields = Clamp(fields, -info->hScrollPos, info->hScrollRange - info->hScrollPos);
  if (fields) {
    const int first = info->firstScrolled;
    const int pixels = fields > 0 ? WidthsBetween(info, first, first + fields) : WidthsBetween(info, first + fields, first);
    info->firstScrolled = static_cast<SHORT>(first + fields);
    HGSetScrollPos(info, info->window, SB_HORZ, info->firstScrolled - info->grid->fixedFields, TRUE);
    if (!quiet) Notify(info, HGN_HSCROLLED);
    RECT area;
    HGScrollArea(info, &area);
    ScrollPixels(info, fields > 0 ? -pixels : pixels, 0, area);
  }
  // With all records held the ends are known, and the owner is told of a step past them. With a
  // record window more may follow, so the limit is left to HGSetTopRow.
  if (records && !RecordWindow(info)) {
    const LONG lastTop = HGRowsRange(info);
    if (info->topRow + records > lastTop) {
      Notify(info, HGN_AFTERLAST);
      records = static_cast<int>(std::max<LONG>(lastTop - info->topRow, 0));
    } else if (info->topRow + records < 0) {
      Notify(info, HGN_BEFOREFIRST);
    }
  }
  records = std::max<LONG>(records, -(static_cast<LONG>(info->base) + info->topRow));
  if (records) {
    // The pixels are shifted by the rows really moved, which can be fewer than asked for.
    const int scrolled = HGSetTopRow(info, static_cast<LONG>(info->base) + info->topRow + records);
    HGSetScrollPos(info, info->window, SB_VERT,
                   (static_cast<LONG>(info->base) + info->topRow) / std::max<LONG>(info->vScrollDivisor, 1), TRUE);
    if (!quiet) Notify(info, HGN_VSCROLLED);
    RECT area, data;
    HGClientArea(info, &area);
    HGDataArea(info, &data);
    // The number column scrolls along with the rows, while the header stays.
    area.top = data.top;
    ScrollPixels(info, 0, -scrolled * RowHeight(info), area);
  }
  if (hidden) HGPlaceEditor(info);
  if (StateHas(info, kHGEditPending)) HGFocusEditor(info);
  return 1;
}

// Returns the record's number after scrolling, counted from the new base; callers must go on with
// that one. A field or record that is already current is not scrolled to.
int HGEnsureVisible(HGridInfo* info, int field, int record) {
  if (!info->grid) return record;
  const LONG absolute = Absolute(info, record);
  RECT scroll, data, r;
  HGScrollArea(info, &scroll);
  HGDataArea(info, &data);
  if (field != info->currentField && field != -1 && field >= info->grid->fixedFields && field < Fields(info)) {
    HGColumnRect(info, &r, field);
    const bool beside = field < info->firstScrolled || r.right > scroll.right || r.right <= scroll.left;
    if (field < info->firstScrolled) {
      HGScroll(info, field - info->firstScrolled, 0, TRUE);
    } else if (beside) {
      // Puts the field near the right end, behind as many fields as fit: with widths of 100 and an
      // area of 250, field 6 makes field 5 the first.
      int first = field, sum = Width(info, field);
      while (first - 1 >= info->grid->fixedFields && sum + Width(info, first - 1) < scroll.right - scroll.left)
        sum += Width(info, --first);
      HGScroll(info, first - info->firstScrolled, 0, TRUE);
    }
  }
  if (record != info->currentRecord && record != -1) {
    HGRowRect(info, &r, record);
    // A row above the view becomes the top row, one below it the last whole row: record 30 with
    // topRow 15 and 10 whole rows scrolls by 6, to topRow 21.
    if (r.bottom <= data.top + 1) {
      HGScroll(info, 0, record - info->topRow, TRUE);
    } else if (r.bottom > data.bottom) {
      HGScroll(info, 0, record - WholeRows(info) + 1 - info->topRow, TRUE);
    }
  }
  return absolute < 0 ? record : static_cast<int>(absolute - static_cast<LONG>(info->base));
}

// The row is an absolute number, limited to what the held records allow; the result is the number
// of rows moved.
int HGSetTopRow(HGridInfo* info, LONG row) {
  const LONG old = static_cast<LONG>(info->base) + info->topRow;
  const DWORD total = info->total;
  const int shown = info->visibleRows + PartialRow(info);
  if (RecordWindow(info)) {
    // If the rows wanted reach the end of those held, the window is moved to start one record
    // before row; if row lies before it, to end where the shown rows end. With a buffer of 40, row
    // 45 and shown 11, it then starts at 16 and holds 16 to 55.
    if (row + shown >= static_cast<LONG>(info->base) + Records(info))
      HGMoveRecordWindow(info, row - 1);
    else if (row < static_cast<LONG>(info->base))
      HGMoveRecordWindow(info, row + shown - info->bufferSize);
  }
  const LONG base = static_cast<LONG>(info->base);
  const LONG last = std::max<LONG>(base + Records(info) - info->visibleRows + PartialRow(info), base);
  row = std::clamp<LONG>(row, base, last);
  info->topRow = static_cast<SHORT>(row - base);
  // A new total changes the scroll range. The layout is redone after topRow is set, because
  // HGLayout reads it.
  if (info->total != total) HGLayout(info);
  return static_cast<int>(row - old);
}

// Makes the held records begin at absolute record start and keeps those that lie in both windows.
// Near the end of the owner's set it can begin earlier than asked.
void HGMoveRecordWindow(HGridInfo* info, LONG start) {
  start = std::max<LONG>(start, 0);
  const LONG base = static_cast<LONG>(info->base);
  if (start == base) return;
  // Kept as absolute numbers, because base changes below; HGRemapCells turns them back.
  const LONG anchor = Absolute(info, info->anchorRecord), current = Absolute(info, info->currentRecord);
  const LONG top = base + info->topRow;
  // If the move lets go of the current record, HGGetCtlData has to run while that record is still
  // held.
  if (StateHas(info, kHGEditorShown) && (current < start || current >= start + info->bufferSize)) HGGetCtlData(info);
  const bool down = start > base;
  const SHORT buffer = info->bufferSize;
  const int drop = static_cast<int>(std::min<LONG>(down ? start - base : base - start, buffer));
  // The smaller size makes HGFillBuffer drop records on one side, and the old size then makes it
  // fetch on the other. From base 100 to 136 with 40 held, 36 are dropped, 4 stay and 36 are
  // fetched.
  info->bufferSize = static_cast<SHORT>(buffer - drop);
  HGFillBuffer(info, down);
  info->bufferSize = buffer;
  // With nothing kept, base is set directly. Going up it is set past the new records, as
  // FetchAtFront takes it down by their number.
  if (Records(info) == 0) info->base = static_cast<DWORD>(down ? start : start + drop);
  HGFillBuffer(info, !down);
  HGClampView(info, top);
  HGRemapCells(info, anchor, current);
}

namespace {

BYTE* ZeroRecord(HGridInfo* info) { return HGRecordCreate(info->grid); }

// Appends records base + count ... while the owner delivers them; the records delivered.
int FetchAtEnd(HGridInfo* info, int wanted) {
  int delivered = 0;
  for (; delivered < wanted; ++delivered) {
    BYTE* block = ZeroRecord(info);
    if (!block) break;
    const bool got = info->owner && info->owner(info->window, kHGFetch, info->base + Records(info), block);
    if (got) HLListAppend(info->grid->Recs, block);
    HFree(block, "HGFillBuffer,rec (hgwnd)");
    if (got) continue;
    // At the end of the owner's set a blank record marked kHGRecNew is added, but not behind
    // another such record, so repeated fills do not pile them up. It is not counted as delivered.
    HLLNode* last = HGGetRecord(info->grid, Records(info) - 1);
    if (GridHas(info, kHGridBlankRecord) && !(last && (*HGRecFlags(last) & kHGRecNew))) {
      if (HLListAppend(info->grid->Recs, nullptr) == Records(info) - 1) {
        *HGRecFlags(HGGetRecord(info->grid, Records(info) - 1)) = kHGRecNew;
        NotifyCell(info, -1, Records(info) - 1, HGN_RECADDED);
      }
    }
    break;
  }
  return delivered;
}

// Inserts n records before the first, fetched from the owner; base goes down by n.
void FetchAtFront(HGridInfo* info, int n) {
  // Nothing lies before absolute record 0, so with base 10 a request for 26 fetches 10.
  n = static_cast<int>(std::min<DWORD>(static_cast<DWORD>(n), info->base));
  const DWORD first = info->base - static_cast<DWORD>(n);
  for (int k = 0; k < n; ++k) {
    BYTE* block = ZeroRecord(info);
    if (!block) break;
    if (info->owner) info->owner(info->window, kHGFetch, first + static_cast<DWORD>(k), block);
    // Inserting at k keeps the fetched records in rising order ahead of the old ones.
    HLListInsert(info->grid->Recs, k, block);
    HFree(block, "HGFillBuffer,rec (hgwnd)");
  }
  info->base = first;
}

}  // namespace

// Brings the held records to bufferSize by dropping or fetching on the side atFront names. Returns
// the change in their number, negative after dropping, and leaves bufferSize at the count reached.
int HGFillBuffer(HGridInfo* info, BOOL atFront) {
  if (!info->grid || !HGRecordSize(info->grid)) return 0;
  const int before = Records(info);
  const int n = info->bufferSize - before;
  if (n < 0) {
    for (int i = 0; i < -n && Records(info) > 0; ++i) {
      if (atFront) {
        DropRecord(info, 0);
        // Must rise with each record dropped at the front, or the absolute numbers of the rest
        // would shift.
        ++info->base;
      } else {
        DropRecord(info, Records(info) - 1);
      }
    }
    RecordsDropped(info);
  } else if (n > 0 && !atFront) {
    // Fewer records than wanted: the owner's set ends here.
    if (FetchAtEnd(info, n) < n) {
      // The gap is filled from before the window: with a size of 40, base 136 and a set of 150, 14
      // records are held, and 26 more in front bring base to 110. The total is then exact.
      const int missing = info->bufferSize - Records(info);
      if (missing > 0 && info->base > 0) FetchAtFront(info, missing);
      info->total = info->base + static_cast<DWORD>(Records(info));
    }
  } else if (n > 0) {
    FetchAtFront(info, n);
  }
  info->bufferSize = static_cast<SHORT>(Records(info));
  return Records(info) - before;
}

// Here top is the absolute top row wanted; total can only grow, and firstScrolled is kept from
// falling among the fixed fields.
void HGClampView(HGridInfo* info, LONG top) {
  info->total = std::max<DWORD>(info->total, info->base + static_cast<DWORD>(Records(info)));
  const int fixed = info->grid ? info->grid->fixedFields : 0;
  info->firstScrolled = static_cast<SHORT>(std::max(std::min<int>(info->firstScrolled, Fields(info) - 1), fixed));
  info->topRow = static_cast<SHORT>(std::max<LONG>(top - static_cast<LONG>(info->base), 0));
}

// Finds both ends again from absolute numbers saved before base changed. With base 136 and 40
// records held, 120 becomes 0, 145 becomes 9, 180 becomes 39, and -1 stays.
int HGRemapCells(HGridInfo* info, LONG anchor, LONG current) {
  if (!info->grid) return 0;
  const int n = Fields(info);
  info->grid->fixedFields = static_cast<SHORT>(std::min<int>(info->grid->fixedFields, n));
  auto field = [n](SHORT f) { return static_cast<SHORT>(n ? std::min<int>(f, n - 1) : 0); };
  auto record = [info](LONG r) -> SHORT {
    if (r == -1) return -1;
    const LONG base = static_cast<LONG>(info->base);
    if (r < base) return 0;
    if (r >= base + Records(info)) return static_cast<SHORT>(Records(info) - 1);
    return static_cast<SHORT>(r - base);
  };
  const SHORT af = field(info->anchorField), ar = record(anchor);
  const SHORT cf = field(info->currentField), cr = record(current);
  const bool anchorChanged = af != info->anchorField || ar != info->anchorRecord;
  const bool currentChanged = cf != info->currentField || cr != info->currentRecord;
  info->anchorField = af, info->anchorRecord = ar;
  info->currentField = cf, info->currentRecord = cr;
  // With both ends changed, the old selection no longer counts as shown, and the editor goes with
  // it.
  if (anchorChanged && currentChanged) {
    HGHideEditor(info);
    SetState(info, kHGCurrentShown, false);
  }
  if (n) {
    HGUpdateToolbar(info);
    if (!GridHas(info, kHGridInPlace)) HGInvalidateRange(info, Pack(af, ar), Pack(cf, cr));
  }
  return anchorChanged || currentChanged ? 1 : 0;
}

void HGRefresh(HGridInfo* info, BOOL erase) {
  if (!info->grid) return;
  // Read before HGLayout, which may fetch in front and change base.
  const LONG anchor = Absolute(info, info->anchorRecord), current = Absolute(info, info->currentRecord);
  HGLayout(info);
  HGClampView(info, static_cast<LONG>(info->base) + info->topRow);
  HGRemapCells(info, anchor, current);
  InvalidateRect(info->window, nullptr, erase);
  const bool range = info->anchorField != info->currentField || info->anchorRecord != info->currentRecord;
  // Cleared so that HGSetCurrent does its full work even for the same cell. Passing range as
  // extend keeps the anchor in place.
  SetState(info, kHGCurrentShown, false);
  HGSetCurrent(info, info->currentField, info->currentRecord, range, FALSE);
}
