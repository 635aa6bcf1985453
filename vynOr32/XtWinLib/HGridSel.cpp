// The grid window's current cell and selection (cells, whole records with several selected,
// whole fields) and its mouse handling: selecting by dragging, resizing rows, the header and
// columns at their borders, and moving fields by dragging their headers.
#include <algorithm>

#include "HGridParts.h"
#include "vynor/XtWinLib/HDraw.h"

using namespace hgrid;

namespace {

// One drag runs at a time across all grid windows: 0 none, 1 the number column's width,
// k + 2 field k's width, -1 the header height, -2 - r the height at the bottom of record r.
int g_drag = 0;
int g_marker = 0;  // where the last marker line was drawn
// These stay null until Cursor first loads them and are then shared by the grid windows.
HCURSOR g_rowCursor = nullptr;
HCURSOR g_columnCursor = nullptr;
HCURSOR g_moveCursor = nullptr;

// Never below 1, because FindDragState divides by it and takes remainders.
int RowHeight(HGridInfo* info) { return std::max<int>(info->grid->rowHeight, 1); }

// In this mode clicks go through HGRecordClick, and records carry their own kHGRecSelected marks
// beside the range from anchor to current.
bool RecordSelection(HGridInfo* info) { return GridHas(info, kHGridRecordSel) && !GridHas(info, kHGridSingleSel); }

// Where HGGetField gives no field, only the grid's own read-only style counts.
bool ReadOnlyCell(HGridInfo* info, int field) {
  HGField* f = HGGetField(info->grid, field);
  return GridHas(info, kHGridReadOnly) || (f && (f->flags & kHGFieldReadOnly));
}

// A pending edit counts as focus, because GetFocus may then name the editor and not the grid
// window.
bool Focused(HGridInfo* info) {
  return GetFocus() == info->window || GridHas(info, kHGridSelectAlways) || StateHas(info, kHGEditPending);
}

// The stored handle is checked with IsWindow, since it can outlive its window; null means there is
// no editor to use.
HWND EditorWindow(HGField* f) {
  auto* editor = static_cast<HCtlHeader*>(f ? f->editor : nullptr);
  return editor && IsWindow(editor->window) ? editor->window : nullptr;
}

// Marked records may lie scattered, so record selection repaints the whole window; otherwise the
// rectangle from anchor to current is enough.
void InvalidateSelection(HGridInfo* info) {
  if (RecordSelection(info)) {
    InvalidateRect(info->window, nullptr, FALSE);
    return;
  }
  HGInvalidateRange(info, Pack(info->anchorField, info->anchorRecord), Pack(info->currentField, info->currentRecord));
}

int Lowest(int a, int b) { return std::min(a, b); }
int Highest(int a, int b) { return std::max(a, b); }

// The right edge of the last shown field: where rows end.
int RowsRight(HGridInfo* info) {
  RECT r{}, data;
  HGDataArea(info, &data);
  // Runs backwards past fields without a width, for which HGColumnRect returns 0.
  for (int f = Fields(info) - 1; f >= 0; --f)
    if (HGColumnRect(info, &r, f)) return r.right;
  return data.left;
}

}  // namespace

// Moves the current cell, the travelling end of the selection; with extend the anchor stays and
// the range spans both. Field -1 means a whole record, record -1 a whole field, both together the
// whole grid. Records count from info->base. Returns 0 when there is no grid, field or record, or
// when a pending edit would not end; otherwise 1, even if the notification changed the target.
int HGSetCurrent(HGridInfo* info, int field, int record, BOOL extend, BOOL ensureVisible) {
  if (!info || !info->grid || Fields(info) == 0 || Records(info) == 0) return 0;
  if (StateHas(info, kHGEditPending) && !HGEndEdit(info, TRUE)) {
    info->flags |= kHCtlCancel;
    return 0;
  }
  // A cell inside a record stands for the whole record here; record -1 keeps its field, so that
  // whole fields can still be selected.
  if (GridHas(info, kHGridRecordSel) && record != -1) field = -1;
  if (GridHas(info, kHGridSingleSel)) {
    extend = FALSE;
  } else if (extend) {
    // An extension keeps the anchor's kind: from a whole record it stays with whole records, from
    // a whole field with whole fields.
    if (info->anchorField == -1) field = -1;
    if (info->anchorRecord == -1) record = -1;
  }
  NotifyCell(info, field, record, extend ? HGN_EXTENDING : HGN_MOVING);
  // The target is read back after the notification, and a different one takes its place. It may
  // hold numbers outside the grid, hence the clamping that follows.
  if (info->notifyField != field || info->notifyRecord != record) {
    field = info->notifyField;
    record = info->notifyRecord;
    info->flags |= kHCtlCancel;
  }
  field = Clamp(field, -1, Fields(info) - 1);
  if (ensureVisible && record >= Records(info)) {
    // Scrolling may fetch more records and change base, so the absolute number is kept. With base
    // 100, 40 records held, topRow 20 and visibleRows 10, the last one cut off, record 45 is
    // absolute 145 and lastShown is 28, so the scroll is 17; if base becomes 136, the record is
    // now 9.
    const LONG absolute = Absolute(info, record);
    const int lastShown = info->topRow + info->visibleRows - (StateHas(info, kHGPartialRow) ? 2 : 1);
    HGScroll(info, 0, std::max(record - lastShown, 1), TRUE);
    record = static_cast<int>(absolute - static_cast<LONG>(info->base));
  }
  record = Clamp(record, -1, Records(info) - 1);
  // Read before anything changes, because the repainting and the editor decisions below compare
  // the old state with the new.
  const bool shown = StateHas(info, kHGCurrentShown), wasRange = StateHas(info, kHGRange);
  const bool range = field == -1 || record == -1 ||
                     (extend && (field != info->anchorField || record != info->anchorRecord));
  const bool anchorIsCurrent = info->anchorField == info->currentField && info->anchorRecord == info->currentRecord;
  const bool same = field == info->currentField && record == info->currentRecord;
  // Asking again for the current cell is a repeat, unless a range with its anchor elsewhere has to
  // collapse to that cell.
  const bool repeat = shown && same && (!wasRange || anchorIsCurrent || extend);
  const bool focused = Focused(info);
  const bool editable = !range && !ReadOnlyCell(info, field);
  // Without kHGridInPlace, a move to another record in the same field leaves the editor window
  // shown and just loads it again; a range, the end of a range or another field hides it first.
  const bool replace = range || wasRange || field != info->currentField || (GridHas(info, kHGridInPlace) && !same);
  if (StateHas(info, kHGEditorShown) && (replace || !focused)) HGHideEditorWindow(info);
  if (ensureVisible) record = HGEnsureVisible(info, field, record);
  // The old selection is repainted away, the new one painted.
  if (shown) InvalidateSelection(info);
  if (!(repeat && range)) {
    // Compared after HGEnsureVisible, because moving the record window renumbers currentRecord
    // too.
    const bool recordChanged = record != info->currentRecord;
    if (!same) {
      info->currentField = static_cast<SHORT>(field);
      info->currentRecord = static_cast<SHORT>(record);
    }
    // Without extend the anchor follows, so the next extension starts from here.
    if (!extend) {
      info->anchorField = info->currentField;
      info->anchorRecord = info->currentRecord;
    }
    if (!same) {
      Notify(info, HGN_CURRENTMOVED);
      if (recordChanged) {
        if (info->mirror) HGRecData(info->grid, info->currentRecord, info->mirror, 0);
        Notify(info, HGN_RECCHANGED);
      }
    }
  }
  HGUpdateToolbar(info);
  SetState(info, kHGCurrentShown, true);
  SetState(info, kHGRange, range);
  InvalidateSelection(info);
  HWND editor = editable ? EditorWindow(HGGetField(info->grid, info->currentField)) : nullptr;
  // Null for a range or a read-only cell, so that no editor is loaded or placed.
  info->editor = editor;
  if (editor) HGLoadEditor(info);
  if (editor && focused && (replace || !StateHas(info, kHGEditorShown))) HGPlaceEditor(info);
  return 1;
}

// Turns steps from the current cell into a target for HGSetCurrent. The record may lie before
// those held, but not before absolute record 0.
int HGMoveCurrent(HGridInfo* info, int fields, int records, BOOL extend) {
  if (!info || !info->grid) return 1;
  int field = info->currentField;
  if (fields) {
    // The number column, field -1, can be a target only where it is shown.
    const int lowest = GridHas(info, kHGridNumbers) ? -1 : 0, step = fields > 0 ? 1 : -1;
    int target = Clamp(field + fields, lowest, Fields(info) - 1);
    while (target >= 0 && target < Fields(info) && (HGGetField(info->grid, target)->flags & kHGFieldHidden))
      target += step;
    // With no shown field left that way the field stays: with fields 0 to 3 and 3 hidden, a step
    // right from 2 runs on to 4 and is undone.
    if (target >= Fields(info) || target < lowest) target = field;
    field = target;
  }
  int record = std::max<int>(info->currentRecord + records, -static_cast<int>(info->base));
  if (records < 0 && record < 0 && info->base > 0) {
    // Scrolling up can fetch earlier records and lower base, so the target is held as an absolute
    // number: with base 50, current record 2 and a step of -5 it is 47, and if base becomes 16,
    // the record is 31.
    const LONG absolute = static_cast<LONG>(info->base) + info->currentRecord + records;
    HGScroll(info, 0, records, TRUE);
    record = static_cast<int>(absolute - static_cast<LONG>(info->base));
    if (info->currentRecord > 0) record = std::max(record, 0);
  }
  if (!GridHas(info, kHGridHeader)) record = std::max(record, 0);
  return HGSetCurrent(info, field, record, extend, TRUE);
}

// Inside the range kHGRangeSelected decides, even against a record's own mark, so a range can also
// stand for records just deselected. Outside it the mark decides. If either end is -1, the state
// holds for whichever record is asked about.
BOOL HGIsRecSelected(HGridInfo* info, int record) {
  const bool inRange = StateHas(info, kHGRangeSelected);
  if (info->anchorRecord == -1 || info->currentRecord == -1) return inRange;
  if (record >= Lowest(info->anchorRecord, info->currentRecord) &&
      record <= Highest(info->anchorRecord, info->currentRecord))
    return inRange;
  HLLNode* link = HGGetRecord(info->grid, record);
  return link && (*HGRecFlags(link) & kHGRecSelected) ? TRUE : FALSE;
}

// The two ends may come in either order and reach past the records held; they are cut to those.
void HGSelectRecords(HGridInfo* info, int from, int to, BOOL on) {
  for (int r = std::max(Lowest(from, to), 0); r <= Highest(from, to) && r < Records(info); ++r) {
    WORD& flags = *HGRecFlags(HGGetRecord(info->grid, r));
    const bool had = (flags & kHGRecSelected) != 0;
    flags = static_cast<WORD>(on ? flags | kHGRecSelected : flags & ~kHGRecSelected);
    if (had && !on) HGInvalidateRange(info, Pack(0xFFFF, r), Pack(0xFFFF, r));
  }
}

// A plain click selects one record, Ctrl turns one on or off, Shift extends from the anchor, and
// the header clears the marks. With 2 to 4 selected, Ctrl on 7 marks 2, 3 and 4 and makes 7 the
// new range. Ctrl on 3 then marks 7, finds 3 selected, clears its mark and makes it a range with
// kHGRangeSelected off, which leaves 2, 4 and 7.
void HGRecordClick(HGridInfo* info, int field, int record, BOOL shift, BOOL ctrl) {
  bool selected = StateHas(info, kHGRangeSelected);
  if (record >= 0) {
    // The old range exists only in anchor and current, so it must go into the marks before
    // HGSetCurrent overwrites them.
    if (!shift && info->anchorRecord >= 0 && info->currentRecord >= 0)
      HGSelectRecords(info, info->anchorRecord, info->currentRecord, selected);
    if (!ctrl) {
      HGSelectRecords(info, 0, Records(info) - 1, FALSE);
      HGInvalidateRange(info, Pack(0xFFFF, shift ? info->anchorRecord : record), Pack(0xFFFF, record));
      selected = true;
    } else if (!shift) {
      // Must be asked before the mark is cleared, or a marked record would turn on again instead
      // of off.
      selected = !HGIsRecSelected(info, record);
      // The clicked record leaves (or joins) the selection on its own, as the new range.
      if (HLLNode* link = HGGetRecord(info->grid, record)) *HGRecFlags(link) &= static_cast<WORD>(~kHGRecSelected);
      HGInvalidateRange(info, Pack(0xFFFF, record), Pack(0xFFFF, record));
    } else {
      HGSetCurrent(info, -1, record, TRUE, FALSE);
    }
  } else {
    HGSelectRecords(info, 0, Records(info) - 1, FALSE);
  }
  HGSetCurrent(info, field, record, shift, TRUE);
  SetState(info, kHGRangeSelected, selected);
  InvalidateRect(info->window, nullptr, FALSE);
}

// Inverting twice restores the row, so this has to run once per painting of it. Without a dc the
// window's own is fetched and released here.
void HGInvertRow(HGridInfo* info, HDC dc, int record) {
  RECT row, data;
  if (!HGRowRect(info, &row, record)) return;
  HGDataArea(info, &data);
  row.left = data.left;
  row.right = RowsRight(info);
  row.top = std::max(row.top, data.top);
  HDC own = dc ? nullptr : GetDC(info->window);
  InvertRect(dc ? dc : own, &row);
  if (own) ReleaseDC(info->window, own);
}

void HGExcludeSelectedRows(HGridInfo* info, HDC dc) {
  // A row whose mark equals the range's state looks the same inside and outside the range, so it
  // is clipped away and later drawing touches just the others. With the state off, these are the
  // unmarked rows.
  const bool mark = StateHas(info, kHGRangeSelected);
  for (int r = info->topRow; r < Records(info) && r <= info->topRow + info->visibleRows; ++r) {
    HLLNode* link = HGGetRecord(info->grid, r);
    RECT row;
    if (link && ((*HGRecFlags(link) & kHGRecSelected) != 0) == mark && HGRowRect(info, &row, r))
      ExcludeClipRect(dc, row.left, row.top, row.right, row.bottom);
  }
}

namespace {

// The rectangle a selection inverts: none for a single cell that shows its editor.
bool SelectionRect(HGridInfo* info, DWORD anchor, DWORD current, RECT* rect) {
  const bool single = anchor == current && FieldOf(current) != -1 && RecordOf(current) != -1;
  if (single && !ReadOnlyCell(info, FieldOf(current)) && GridHas(info, kHGridInPlace)) return false;
  HGRangeRect(info, rect, anchor, current);
  return rect->left < rect->right && rect->top < rect->bottom;
}

}  // namespace

// Given the previous ends, this relies on the old selection still being inverted on dc and changes
// only the difference: going from rows 3 to 5 to rows 3 to 7 inverts just 6 and 7. Record
// selection ignores the previous ends and needs freshly painted rows.
void HGDrawSelection(HGridInfo* info, HDC dc, const DWORD* previousAnchor, const DWORD* previousCurrent) {
  if (!info->grid || !dc) return;
  if (RecordSelection(info) && info->currentField == -1) {
    // Every selected record shows inverted, in the range or by its own mark.
    for (int r = info->topRow; r < Records(info) && r <= info->topRow + info->visibleRows; ++r)
      if (HGIsRecSelected(info, r)) HGInvertRow(info, dc, r);
    return;
  }
  RECT now{}, before{};
  const bool hasNow = SelectionRect(info, Pack(info->anchorField, info->anchorRecord),
                                    Pack(info->currentField, info->currentRecord), &now);
  const bool hasBefore = previousAnchor && previousCurrent && StateHas(info, kHGCurrentShown) &&
                         SelectionRect(info, *previousAnchor, *previousCurrent, &before);
  // Inverting both with their common part left out changes only the difference.
  HRGN region = CreateRectRgnIndirect(hasNow ? &now : &before);
  if (hasNow && hasBefore) {
    HRGN other = CreateRectRgnIndirect(&before);
    CombineRgn(region, region, other, RGN_XOR);
    DeleteObject(other);
  }
  if (hasNow || hasBefore) InvertRgn(dc, region);
  DeleteObject(region);
}

// --- the mouse ---

namespace {

// With most 6, a width of 60 gives 6, one of 9 gives 3 and one of 2 gives 1.
int Zone(int width, int most) { return std::min(std::max(width / 3, 1), most); }

// Returns the code g_drag uses for the border near p. Rows are tested before columns, so a row
// border wins where the zones overlap. Positions count from the data area's corner, so y is
// negative in the header.
int FindDragState(HGridInfo* info, POINT p) {
  RECT data;
  HGDataArea(info, &data);
  const int x = p.x - data.left, y = p.y - data.top, height = RowHeight(info);
  const bool header = GridHas(info, kHGridHeader), numbers = GridHas(info, kHGridNumbers);
  // Adding t turns the zone on both sides of a border into one run of remainders below 2 * t. With
  // height 20, t is 4, and y from 16 to 23 gives k = 1, the bottom of the first shown row; with
  // topRow 10 the result is -12, which is record 10.
  const int t = Zone(height, 4), yt = y + t;
  if (GridHas(info, kHGridRowSizing) && (!numbers || x < 3) && yt >= 0) {
    const int k = yt / height;
    if (yt % height < 2 * t) {
      if (k == 0 && header) return -1;
      if (k > 0 && info->topRow + k - 1 < Records(info)) return -1 - info->topRow - k;
    }
  }
  // Column borders are caught only in the header band, or at any height when the grid has no
  // header.
  if (!GridHas(info, kHGridFieldSizing) || !(yt <= t || !header) || !(yt > -info->grid->headerHeight || !header))
    return 0;
  if (GridHas(info, kHGridRowSizing) && numbers) {
    const int z = Zone(info->grid->numberWidth, 6);
    if (x >= -z && x < z) return 1;
  }
  int edge = 0;
  for (int f = 0; f < Fields(info); ++f) {
    if (f >= info->grid->fixedFields && f < info->firstScrolled) continue;
    const int w = Width(info, f);
    if (!w) continue;
    edge += w;
    int next = f + 1;
    while (next < Fields(info) && (!Width(info, next) || (next >= info->grid->fixedFields && next < info->firstScrolled)))
      ++next;
    // The next shown field limits the zone right of the edge: with widths 60 and 9 it runs from
    // edge - 6 to edge + 2.
    const int after = next < Fields(info) ? Zone(Width(info, next), 6) : 6;
    if (x >= edge - Zone(w, 6) && x < edge + after) return f + 2;
  }
  return 0;
}

HCURSOR Cursor(HCURSOR* cached, LPCWSTR shape) {
  if (!*cached) *cached = LoadCursor(nullptr, shape);
  return *cached;
}

// An XOR line at the mouse: vertical at x for widths and fields, horizontal at y for heights.
void MarkerLine(HGridInfo* info, int at, bool vertical) {
  RECT client;
  HGClientArea(info, &client);
  HDC dc = GetDC(info->window);
  // R2_NOT flips the pixels, so drawing the same line a second time removes it; erasing relies on
  // that.
  const int oldMode = SetROP2(dc, R2_NOT);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (int d = -1; d <= 1; ++d) {
    if (vertical) {
      MoveToEx(dc, at + d, client.top, nullptr);
      LineTo(dc, at + d, client.bottom);
    } else {
      MoveToEx(dc, client.left, at + d, nullptr);
      LineTo(dc, client.right, at + d);
    }
  }
  SelectObject(dc, oldPen);
  SetROP2(dc, oldMode);
  ReleaseDC(info->window, dc);
}

// The old line must go first, at g_marker and in the direction it was drawn, or it would stay on
// the screen.
void MoveMarker(HGridInfo* info, int at, bool vertical) {
  if (StateHas(info, kHGMarker)) MarkerLine(info, g_marker, vertical);
  g_marker = at;
  MarkerLine(info, at, vertical);
  SetState(info, kHGMarker, true);
}

void EraseMarker(HGridInfo* info, bool vertical) {
  if (StateHas(info, kHGMarker)) MarkerLine(info, g_marker, vertical);
  SetState(info, kHGMarker, false);
}

bool InSelectedFields(HGridInfo* info, int field) {
  return field >= Lowest(info->anchorField, info->currentField) &&
         field <= Highest(info->anchorField, info->currentField);
}

// The field a drop or drag point lies over: the first shown one before the fields.
int FieldAt(HGridInfo* info, POINT p) {
  POINT cell;
  HGHitTest(info, p, &cell);
  return std::max<int>(cell.x, 0);
}

// ClipCursor acts on the whole desktop, so a drag begun here has to end in EndResize, which frees
// the mouse.
void ConfineToDrag(HGridInfo* info) {
  RECT data, start;
  HGDataArea(info, &data);
  if (g_drag >= 1)
    HGCellRect(info, &start, g_drag == 1 ? -1 : g_drag - 2, -1, FALSE);
  else
    HGCellRect(info, &start, -1, g_drag == -1 ? -1 : -2 - g_drag, FALSE);
  RECT confine{g_drag >= 1 ? start.left + 2 : data.left, g_drag < 1 ? start.top + 2 : data.top, data.right,
               data.bottom};
  HClientToScreenRect(info->window, &confine);
  ClipCursor(&confine);
}

void DropFields(HGridInfo* info, POINT p) {
  const int lo = Lowest(info->anchorField, info->currentField), hi = Highest(info->anchorField, info->currentField);
  const int n = hi - lo + 1;
  SetState(info, kHGMovingFields, false);
  EraseMarker(info, true);
  int drop = FieldAt(info, p);
  // A drop inside the block, or a selection reaching into the number column, moves nothing.
  if (lo < 0 || (drop >= lo && drop <= hi)) {
    HGRefresh(info, TRUE);
    return;
  }
  // Going right, each field taken from lo lets the next slide into its place: with A B C D E,
  // moving B C to 4 gives A C D E B, then A D E B C. Going left, both places advance with i.
  for (int i = 0; i < n; ++i)
    if (drop > hi)
      HGMoveField(info->grid, lo, drop);
    else
      HGMoveField(info->grid, lo + i, drop + i);
  if (drop > hi) drop -= n - 1;
  Notify(info, HGN_FIELDSMOVED);
  HGRefresh(info, TRUE);
  // The first call sets the anchor on the block's first field and the second extends to its last,
  // so the block stays selected.
  HGSetCurrent(info, drop, -1, FALSE, FALSE);
  HGSetCurrent(info, drop + n - 1, -1, TRUE, TRUE);
}

void EndResize(HGridInfo* info, POINT p) {
  ClipCursor(nullptr);
  RECT data;
  HGDataArea(info, &data);
  HGrid* grid = info->grid;
  if (g_drag < -1) {
    const int r = -2 - g_drag;
    // The rows above r are subtracted at the old height: with topRow 10, r = 12, rowHeight 20 and
    // the mouse 75 below data.top, the new height is 75 - 40 = 35.
    grid->rowHeight = static_cast<SHORT>(Clamp(p.y - data.top - (r - info->topRow) * grid->rowHeight, 1, 2000));
    Notify(info, HGN_HEIGHTSIZED);
  } else if (g_drag == -1) {
    grid->headerHeight = static_cast<SHORT>(std::max<int>(grid->headerHeight + p.y - data.top, 0));
    Notify(info, HGN_HEIGHTSIZED);
  } else if (g_drag == 1) {
    grid->numberWidth = static_cast<SHORT>(std::max<int>(grid->numberWidth + p.x - data.left, 0));
    Notify(info, HGN_WIDTHSIZED);
  } else {
    const int k = g_drag - 2;
    RECT column;
    HGColumnRect(info, &column, k);
    const SHORT width = static_cast<SHORT>(Clamp(p.x - column.left, 2, 2000));
    // If whole fields are selected and the sized one is among them, they all take the width; with
    // both ends at -1 that is every field.
    if (info->currentRecord == -1 && (info->anchorField == -1 || info->currentField == -1 || InSelectedFields(info, k))) {
      int from = Lowest(info->anchorField, info->currentField), to = Highest(info->anchorField, info->currentField);
      if (from == -1) from = std::max(to, 0), to = Fields(info) - 1;
      for (int f = from; f <= to; ++f) HGGetField(grid, f)->width = width;
    } else {
      HGGetField(grid, k)->width = width;
    }
    Notify(info, HGN_WIDTHSIZED);
  }
  g_drag = 0;
  HGRefresh(info, TRUE);
  if (GridHas(info, kHGridInPlace)) HGPlaceEditor(info);
}

}  // namespace

// Returns 1 when it has set the cursor. It also leaves the zone in g_drag for a following
// HGMouseDown.
int HGSetCursor(HGridInfo* info, POINT point, int hitCode) {
  if (StateHas(info, kHGMovingFields)) {
    SetCursor(Cursor(&g_moveCursor, IDC_SIZEALL));
    return 1;
  }
  // While the button is down, g_drag belongs to the running drag and must not be worked out anew.
  if (StateHas(info, kHGButtonDown) || hitCode != HTCLIENT) return 0;
  g_drag = FindDragState(info, point);
  if (!g_drag) return 0;
  SetCursor(g_drag < 1 ? Cursor(&g_rowCursor, IDC_SIZENS) : Cursor(&g_columnCursor, IDC_SIZEWE));
  return 1;
}

void HGMouseDown(HGridInfo* info, POINT point) {
  SetState(info, kHGButtonDown, true);
  info->flags &= static_cast<WORD>(~kHCtlCancel);
  // With the capture, moves and the release still arrive when the mouse has left the window.
  SetCapture(info->window);
  // The drag zone follows the point, also where no cursor message came first.
  if (!g_drag) g_drag = FindDragState(info, point);
  if (g_drag) {
    ConfineToDrag(info);
    return;
  }
  POINT cell;
  HGHitTest(info, point, &cell);
  if (StateHas(info, kHGEditPending)) HGEndEdit(info, TRUE);
  SetFocus(info->window);
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // Fields are moved by a Shift click on the header of a field already selected as a whole;
  // elsewhere Shift extends the selection.
  if (GridHas(info, kHGridReorder) && info->currentRecord == -1 && cell.y == -1 && shift &&
      InSelectedFields(info, cell.x)) {
    SetState(info, kHGMovingFields, true);
    SetCursor(Cursor(&g_moveCursor, IDC_SIZEALL));
    HAutoScrollLoop(info, TRUE);
    return;
  }
  if (RecordSelection(info))
    HGRecordClick(info, cell.x, cell.y, shift, ctrl);
  else
    HGSetCurrent(info, cell.x, cell.y, shift, TRUE);
  HAutoScrollLoop(info, FALSE);
}

void HGMouseMove(HGridInfo* info, POINT point) {
  RECT data, scroll;
  HGDataArea(info, &data);
  HGScrollArea(info, &scroll);
  if (StateHas(info, kHGMovingFields)) {
    if (point.x >= scroll.right) HGScroll(info, 1, 0, TRUE);
    if (point.x < scroll.left && info->firstScrolled > info->grid->fixedFields) HGScroll(info, -1, 0, TRUE);
    // Asked after the scrolling above, which can put another field under the mouse.
    const int field = FieldAt(info, point);
    if (InSelectedFields(info, field)) {
      EraseMarker(info, true);
      return;
    }
    RECT column;
    HGColumnRect(info, &column, field);
    // The line stands where the block would land: before the field when moving left, after it when
    // moving right.
    MoveMarker(info, field < info->anchorField && field < info->currentField ? column.left : column.right, true);
    return;
  }
  if (g_drag) {
    MoveMarker(info, g_drag >= 0 ? point.x : point.y, g_drag >= 0);
    return;
  }
  POINT cell;
  HGHitTest(info, point, &cell);
  int field = cell.x, record = cell.y;
  if (info->currentField >= info->grid->fixedFields && point.x < scroll.left && point.x >= data.left)
    field = info->firstScrolled;
  if (info->anchorField == -1 && !GridHas(info, kHGridSingleSel)) field = -1;
  if (info->anchorRecord != -1) {
    if (point.y < data.top && info->base >= 1) HGScroll(info, 0, -1, TRUE);
    // Above the rows the hit test may give -1; the record just above the top row is taken instead,
    // so that HGSetCurrent scrolls up by one: with topRow 5 it is record 4.
    record = std::max(record, std::max(info->topRow - 1, 0));
  } else {
    record = -1;
  }
  if (field != info->currentField || record != info->currentRecord) HGSetCurrent(info, field, record, TRUE, TRUE);
}

void HGMouseUp(HGridInfo* info, POINT point) {
  SetState(info, kHGButtonDown, false);
  ReleaseCapture();
  if (StateHas(info, kHGMovingFields)) {
    DropFields(info, point);
  } else if (g_drag) {
    // The line is erased first, because EndResize clears g_drag, which gives the line's direction.
    EraseMarker(info, g_drag >= 0);
    EndResize(info, point);
  }
  SetState(info, kHGMarker, false);
}
