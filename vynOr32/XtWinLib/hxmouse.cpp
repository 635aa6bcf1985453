/*
 * Turns the mouse messages of a table window into selecting cells, sizing lines, moving whole
 * lines and writing cell names into a formula. HXTblOnSetCursor looks for a divider under the
 * mouse and leaves it in g_divider, so it has to run before the press that HXTblOnLButtonDown
 * handles. The press sets kHXCaptured and settles what the drag does; moves and the release then
 * act by the move flags first, the divider second and the selection last. The divider, colon and
 * drag line are kept once for the file, not per window.
 */
#include "vynor/XtWinLib/hxmouse.h"

#include <algorithm>
#include <string>

#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxpaint.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

// Limits in pixels for a size set by dragging; kSmallest is also the gap ConfineCursor keeps from
// the start of the line.
constexpr WORD kSmallest = 2;
constexpr WORD kLargest = 2000;

// One mouse drag runs at a time: the divider, the reference colon and the inverted drag line.
int g_divider = 0;
// Flips with each name written: the first click puts in "A1", the next ":B2", so two clicks make a
// range.
bool g_refColon = false;
// What was last drawn, kept because the line is erased by inverting exactly the same pixels again.
struct DragLine {
  bool drawn = false;
  bool vertical = false;
  int pos = -1;
  int from = 0;
  int to = 0;
  int width = 1;
};
DragLine g_line;

// GetKeyState sets the high bit for a key that is down, which makes the SHORT negative.
bool Held(int key) { return GetKeyState(key) < 0; }
// The halves are signed: while the mouse is captured, points left of or above the window are
// negative.
SHORT PointX(DWORD point) { return static_cast<SHORT>(LOWORD(point)); }
SHORT PointY(DWORD point) { return static_cast<SHORT>(HIWORD(point)); }

// A third of the line's size, at least 1 and at most the given limit: with a limit of 4, size 9
// gives 3 and size 20 gives 4.
int Tolerance(int size, int most) { return std::clamp(size / 3, 1, most); }
int LineSize(HXTblInfo* lpI, BOOL rows, int index) {
  return rows ? HXRowHeight(lpI, static_cast<SHORT>(index)) : HXColWidth(lpI, static_cast<SHORT>(index));
}

// Walks the shown lines from the first one; the divider within its tolerance of the offset.
int FindDivider(HXTblInfo* lpI, BOOL rows, int offset) {
  // The result packs axis and line into one number: column c is c + 2, row r is -r - 2, and 0
  // means no divider. The title lines, index -1, thus give 1 and -1.
  const int most = rows ? 4 : 6;
  // Starts before the title line, which has index -1, so that the title's divider is found too.
  int index = -2;
  if (!HXNextShown(lpI, rows, TRUE, &index)) return 0;
  for (;;) {
    const int size = LineSize(lpI, rows, index);
    // From here the offset counts from the far edge of this line and is negative inside it.
    offset -= size;
    int next = index;
    const bool more = HXNextShown(lpI, rows, TRUE, &next) != 0;
    // Before the edge this line's tolerance counts, behind it the next line's. For rows of 18 and
    // 9 pixels the divider is hit from -4 to 2. The last line uses its own size on both sides.
    if (-Tolerance(size, most) <= offset && offset < Tolerance(more ? LineSize(lpI, rows, next) : size, most))
      return rows ? -index - 2 : index + 2;
    // The point lies inside this line away from its edge, or no line follows.
    if (offset < 1 || !more) return 0;
    index = next;
  }
}

// The size of the first shown line across: the title line when shown, else line 0.
int FirstLineSize(HXTblInfo* lpI, BOOL rows) { return LineSize(lpI, rows, HXLineHidden(lpI, rows, -1) ? 0 : -1); }

// Draws (mode 1 one pixel wide, more three) or erases (mode 0) the inverted line.
void DrawDragLine(HWND window, BOOL vertical, int mode, int pos, int from, int to) {
  // Drawing while a line stands, or erasing when none does, changes nothing. A caller that moves
  // the line must therefore erase it first, or the new position is ignored.
  if ((mode >= 1) == g_line.drawn) return;
  if (mode < 1) {
    // Erasing takes its place and shape from g_line; the arguments passed in are not used.
    pos = g_line.pos;
    g_line.pos = -1;
  } else {
    g_line = DragLine{false, vertical != FALSE, pos, from, to, mode == 1 ? 1 : 3};
  }
  HDC dc = GetDC(window);
  // XOR with a white pen inverts the pixels, and a second pass over the same ones brings them
  // back.
  const int old = SetROP2(dc, R2_XORPEN);
  HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  // Width 1 draws only offset 0, width 3 the offsets -1 to 1.
  for (int offset = -(g_line.width / 2); offset <= g_line.width / 2; ++offset) {
    const int at = pos + offset;
    g_line.vertical ? MoveToEx(dc, at, g_line.from, nullptr) : MoveToEx(dc, g_line.from, at, nullptr);
    g_line.vertical ? LineTo(dc, at, g_line.to) : LineTo(dc, g_line.to, at);
  }
  SelectObject(dc, pen);
  SetROP2(dc, old);
  ReleaseDC(window, dc);
  g_line.drawn = !g_line.drawn;
}

bool ColumnDivider() { return g_divider > 0; }

void EraseLine(HXTblInfo* lpI) { DrawDragLine(lpI->head.window, g_line.vertical, 0, 0, 0, 0); }

// The cursor stays in the client area, and 2 pixels beyond the start of the line being sized.
void ConfineCursor(HXTblInfo* lpI) {
  RECT area, line;
  HXClientRect(lpI, &area);
  if (ColumnDivider()) {
    // Undoes the packing of FindDivider.
    HXColRect(lpI, &line, static_cast<SHORT>(g_divider - 2));
    area.left = line.left + kSmallest;
  } else {
    HXRowRect(lpI, &line, static_cast<SHORT>(-g_divider - 2));
    area.top = line.top + kSmallest;
  }
  // ClipCursor takes screen coordinates. The clip stays until HXTblOnLButtonUp lifts it.
  MapWindowPoints(lpI->head.window, nullptr, reinterpret_cast<POINT*>(&area), 2);
  ClipCursor(&area);
}

// While a formula is typed, a click writes the cell's name at the caret.
bool WriteReference(HXTblInfo* lpI, const SHORT cell[2]) {
  HWND control = lpI->hWndCtl;
  // The reference is written only if the table permits it and the active control is the first of
  // the window's controls.
  if (!(lpI->lpT->wPermit & kHXPermitReferences) || !control || control != lpI->hWndCtls[0]) return false;
  const auto* text = reinterpret_cast<LPCWSTR>(SendMessage(control, HEM_GETTEXTPTR, 0, 0));
  // The text must be a formula and the selection must start behind its first character. Otherwise
  // false lets the press go on as an ordinary click.
  if (!text || text[0] != u'=' || LOWORD(SendMessage(control, EM_GETSEL, 0, 0)) == 0) return false;
  WCHAR name[24];
  HXCellName(name, HXCell(std::max<SHORT>(cell[0], 0), std::max<SHORT>(cell[1], 0)));
  const std::u16string reference = (g_refColon ? u":" : u"") + std::u16string(name);
  g_refColon = !g_refColon;
  SendMessage(control, HEM_REPLACESEL, 0, reinterpret_cast<LPARAM>(reference.c_str()));
  return true;
}

// The distance from the start of the line to the mouse. With the line at 100, a drop at 175 gives
// 75, a drop at 90 gives 2 and one at 3000 gives 2000. The limits are applied before the cast, as
// a negative distance would turn into a huge WORD.
WORD DroppedSize(HXTblInfo* lpI, DWORD point) {
  RECT line;
  int size;
  if (ColumnDivider()) {
    HXColRect(lpI, &line, static_cast<SHORT>(g_divider - 2));
    size = PointX(point) - line.left;
  } else {
    HXRowRect(lpI, &line, static_cast<SHORT>(-g_divider - 2));
    size = PointY(point) - line.top;
  }
  return static_cast<WORD>(size < 3 ? kSmallest : std::min<int>(size, kLargest));
}

// Sizes the dropped line, or every selected whole line when it is one of them.
void DropSize(HXTblInfo* lpI, DWORD point) {
  HXTable* t = lpI->lpT;
  const BOOL rows = !ColumnDivider();
  const int axis = rows ? 1 : 0;
  const SHORT line = static_cast<SHORT>(rows ? -g_divider - 2 : g_divider - 2);
  const WORD size = DroppedSize(lpI, point);
  const int prop = rows ? kHXPropHeight : kHXPropWidth;
  const auto sizeOne = [&](SHORT index) { rows ? HXSizeRow(lpI, index, size) : HXSizeCol(lpI, index, size); };
  // A negative current index on the other axis means that whole lines are selected. The title line
  // is left to the branch below.
  if (lpI->ptCur[1 - axis] < 0 && line >= 0) {
    SHORT lo = std::min(lpI->ptCur[axis], lpI->ptAnchor[axis]), hi = std::max(lpI->ptCur[axis], lpI->ptAnchor[axis]);
    // A line outside the selection is sized alone.
    if (line < lo || line > hi) lo = hi = line;
    // With columns 2 to 4 selected, dropping the divider of 3 sizes all three. A selection that
    // starts at the title, -1, covers the table, so its default size is set instead.
    if (lo == hi)
      sizeOne(line);
    else if (lo == -1)
      HXTSetTableProp(lpI, t, prop, &size);
    else
      for (int i = lo; i <= hi; ++i) rows ? HXTSetRowProp(t, i, prop, &size) : HXTSetColProp(t, i, prop, &size);
  } else {
    sizeOne(line);
    t->bModified = 1;
  }
  HXTNotify(lpI, rows ? XTN_ROWHEIGHT : XTN_COLWIDTH, nullptr);
}

int SizeLine(HXTblInfo* lpI, BOOL rows, SHORT index, WORD size) {
  // Taken before the new size is stored, as is the rectangle below; the scroll needs the old place
  // of what lies behind the line.
  const int delta = size - LineSize(lpI, rows, index);
  RECT line, area;
  rows ? HXRowRect(lpI, &line, index) : HXColRect(lpI, &line, index);
  HXClientRect(lpI, &area);
  RECT moved = area;
  // The moved part starts at the old far edge, or at the new one when the line shrinks. A column
  // from 100 to 180 set to 50 has a delta of -30: the part from 150 on scrolls left by 30.
  if (rows)
    moved.top = line.bottom + std::min(delta, 0);
  else
    moved.left = line.right + std::min(delta, 0);
  rows ? HXTSetRowProp(lpI->lpT, index, kHXPropHeight, &size) : HXTSetColProp(lpI->lpT, index, kHXPropWidth, &size);
  HXUpdateScrollBars(lpI);
  ScrollWindowEx(lpI->head.window, rows ? 0 : delta, rows ? delta : 0, &moved, &moved, nullptr, nullptr,
                 SW_INVALIDATE | SW_ERASE);
  // Measured again with the new size, since the line's own content has to be painted afresh.
  rows ? HXRowRect(lpI, &line, index) : HXColRect(lpI, &line, index);
  InvalidateRect(lpI->head.window, &line, TRUE);
  return 1;
}

// The selection follows the drag; it does not leave the title lines' neighbours for a hidden
// title, and a drag begun on a title keeps whole lines.
SHORT DragLineTo(HXTblInfo* lpI, BOOL rows, SHORT at) {
  const int axis = rows ? 1 : 0;
  const HXTable* t = lpI->lpT;
  // A hidden title cannot be reached by dragging unless kHXProtectOff is set.
  if (!(lpI->head.flags & kHXProtectOff) && at < 0 && HXLineHidden(lpI, rows, -1)) at = 0;
  const int frozen = rows ? t->nFixedRows : t->nFixedCols;
  const int first = rows ? lpI->nTopRow : lpI->nLeftCol;
  // The selection came from the scrolled part and the mouse is over an earlier line, such as a
  // frozen one. It goes to the visible line just before the view instead of jumping: with the view
  // starting at 10, to 9 if that is not hidden.
  if (lpI->ptCur[axis] > frozen && at < first) {
    int index = first;
    if (HXNextVisible(lpI, rows, FALSE, &index)) at = static_cast<SHORT>(index);
  } else if (lpI->ptAnchor[axis] < 0 && !(t->dwFlags & kHXTSingleCells)) {
    at = -1;
  }
  return at;
}

// The whole lines being moved: the selection from the anchor to the current line.
void MovedBlock(const HXTblInfo* lpI, int axis, int* first, int* last) {
  *first = std::min(lpI->ptCur[axis], lpI->ptAnchor[axis]);
  *last = std::max(lpI->ptCur[axis], lpI->ptAnchor[axis]);
}

// A Shift-press on the title of one of the selected whole columns (rows) starts moving them.
bool StartsMove(HXTblInfo* lpI, BOOL rows, const SHORT cell[2], bool shift) {
  const int axis = rows ? 1 : 0;
  const DWORD allowed = rows ? kHXTRowMoving : kHXTColMoving;
  // Moving needs Shift and either kHXProtectOff or the table's flag for this axis.
  if (!shift || !((lpI->head.flags & kHXProtectOff) || (lpI->lpT->dwFlags & allowed))) return false;
  // Whole lines must be selected, not starting from the title, and the press must be on a title.
  if (lpI->ptCur[1 - axis] >= 0 || lpI->ptCur[axis] < 0 || cell[1 - axis] != -1) return false;
  int first, last;
  MovedBlock(lpI, axis, &first, &last);
  return cell[axis] >= first && cell[axis] <= last;
}

RECT LineRect(HXTblInfo* lpI, BOOL rows, int index) {
  RECT r;
  rows ? HXRowRect(lpI, &r, static_cast<SHORT>(index)) : HXColRect(lpI, &r, static_cast<SHORT>(index));
  return r;
}

// Scrolls the view by one visible line while a move drag stands at its edge.
void ScrollOneLine(HXTblInfo* lpI, BOOL rows, BOOL forward) {
  const int frozen = rows ? lpI->lpT->nFixedRows : lpI->lpT->nFixedCols;
  const int most = rows ? lpI->nVScrollMax : lpI->nHScrollMax;
  int next = rows ? lpI->nTopRow : lpI->nLeftCol;
  // The view stops at the frozen lines on one side and at the scroll range on the other.
  if (!HXNextVisible(lpI, rows, forward, &next) || next < frozen || next - frozen > most) return;
  // The line goes before the scroll: its inverted pixels would move along, and erasing later would
  // hit the wrong ones.
  EraseLine(lpI);
  rows ? HXScrollToRow(lpI, static_cast<SHORT>(next), TRUE) : HXScrollToCol(lpI, static_cast<SHORT>(next), TRUE);
}

// Shows where the moved block would go: a line three pixels wide before the line under the
// mouse when it lies before the block, after it when it lies behind.
void MoveDrag(HXTblInfo* lpI, BOOL rows, DWORD point) {
  const int axis = rows ? 1 : 0;
  int first, last;
  MovedBlock(lpI, axis, &first, &last);
  SHORT cell[2] = {-1, -1};
  HXHitTest(lpI, point, cell);
  int at = std::max<int>(cell[axis], 0);
  const int frozen = rows ? lpI->lpT->nFixedRows : lpI->lpT->nFixedCols;
  const int shown = rows ? lpI->nTopRow : lpI->nLeftCol;
  // As in DragLineTo, a block from the scrolled part goes back line by line and does not jump to
  // the frozen lines.
  if (first >= frozen && at < shown) {
    int before = shown;
    if (HXNextVisible(lpI, rows, FALSE, &before)) at = before;
  }
  RECT area;
  rows ? HXRowsArea(lpI, &area) : HXColsArea(lpI, &area);
  RECT line = LineRect(lpI, rows, at);
  const LONG end = rows ? line.bottom : line.right;
  if (end >= (rows ? area.bottom : area.right))
    ScrollOneLine(lpI, rows, TRUE);
  else if (end <= (rows ? area.top : area.left))
    ScrollOneLine(lpI, rows, FALSE);
  // Over the block itself there is no target, so no line is shown.
  if (at >= first && at <= last) {
    EraseLine(lpI);
    return;
  }
  // Measured again because scrolling may have shifted the line.
  line = LineRect(lpI, rows, at);
  const int pos = at < first ? (rows ? line.top : line.left) : (rows ? line.bottom : line.right);
  // Leaves a line that has not moved alone; redrawing it would flicker.
  if (g_line.drawn && pos == g_line.pos) return;
  EraseLine(lpI);
  RECT client;
  HXClientRect(lpI, &client);
  DrawDragLine(lpI->head.window, !rows, 3, pos, rows ? client.left : client.top, rows ? client.right : client.bottom);
}

// Moves the block to the line under the mouse and selects it where it landed.
void DropMove(HXTblInfo* lpI, BOOL rows, DWORD point) {
  const int axis = rows ? 1 : 0;
  EraseLine(lpI);
  // Cleared before the move is tried, so that a refused move ends the drag as well.
  lpI->head.flags &= static_cast<WORD>(~(rows ? kHXRowMove : kHXColMove));
  SHORT cell[2] = {-1, -1};
  HXHitTest(lpI, point, cell);
  int at = cell[axis];
  // A drop on the title goes to the first visible line.
  if (at < 0) {
    at = -1;
    HXNextVisible(lpI, rows, TRUE, &at);
  }
  int first, last;
  MovedBlock(lpI, axis, &first, &last);
  // A result other than 0 leaves the selection as it was.
  if ((rows ? HXTblMoveRows : HXTblMoveCols)(lpI, at, TRUE) != 0) return;
  // Moved forwards the block begins at the target, moved backwards it ends there.
  const SHORT lo = static_cast<SHORT>(at < first ? at : at - (last - first));
  // Block 2 to 4 dropped on 7 lands on 5 to 7, dropped on 1 on 1 to 3.
  const SHORT hi = static_cast<SHORT>(lo + (last - first));
  // The first call sets the anchor, the second extends the selection from it to the block's end.
  HXSetCurrent(lpI, rows ? -1 : lo, rows ? lo : -1, TRUE, FALSE, TRUE);
  HXSetCurrent(lpI, rows ? -1 : hi, rows ? hi : -1, TRUE, TRUE, TRUE);
}

}  // namespace

int HXTblDivider() { return g_divider; }
// The next name is written without a colon, as the start of a new reference.
void HXClearRefColon() { g_refColon = false; }

// Returns 1 when it has set the cursor and 0 when the caller should.
int HXTblOnSetCursor(HXTblInfo* lpI, WORD hitTest) {
  const HXTable* t = lpI->lpT;
  if (!t) return 0;
  // During a drag g_divider is not looked up again, so the drag keeps the divider it began with.
  if ((lpI->head.flags & kHXCaptured) || hitTest != HTCLIENT) {
    if (!(lpI->head.flags & (kHXColMove | kHXRowMove))) return 0;
    SetCursor(HXTblCursor(2));
    return 1;
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(lpI->head.window, &p);
  RECT area;
  HXClientRect(lpI, &area);
  // FindDivider counts from the start of the first line, not from the window's corner.
  p.x -= area.left;
  p.y -= area.top;
  g_divider = 0;
  // Rows are sized from within the title column, or from anywhere across when that column is
  // hidden. They are tested first and so win where both axes would match.
  if ((t->dwFlags & kHXTRowSizing) && p.x >= 1 && (p.x <= FirstLineSize(lpI, FALSE) || HXColHidden(lpI, -1)))
    g_divider = FindDivider(lpI, TRUE, p.y);
  if (!g_divider && (t->dwFlags & kHXTColSizing) && p.y >= 1 && (p.y <= FirstLineSize(lpI, TRUE) || HXRowHidden(lpI, -1)))
    g_divider = FindDivider(lpI, FALSE, p.x);
  if (!g_divider) return 0;
  SetCursor(HXTblCursor(g_divider > 0 ? 1 : 0));
  return 1;
}

void HXTblOnLButtonDown(HXTblInfo* lpI, DWORD point) {
  if (!lpI->lpT) return;
  const bool shift = Held(VK_SHIFT);
  HWND window = lpI->head.window;
  lpI->head.flags |= kHXCaptured;
  SetCapture(window);
  // A press on a divider changes neither focus nor selection.
  if (g_divider) {
    ConfineCursor(lpI);
    return;
  }
  SHORT cell[2];
  if (!HXHitTest(lpI, point, cell)) return;
  // Has to come before SetFocus, which takes the focus away from the control holding the formula.
  if (WriteReference(lpI, cell)) {
    lpI->head.flags &= static_cast<WORD>(~kHXCaptured);
    ReleaseCapture();
    return;
  }
  SetFocus(window);
  if (StartsMove(lpI, FALSE, cell, shift))
    lpI->head.flags |= kHXColMove;
  else if (StartsMove(lpI, TRUE, cell, shift))
    lpI->head.flags |= kHXRowMove;
  if (lpI->head.flags & (kHXColMove | kHXRowMove)) {
    SetCursor(HXTblCursor(2));
  } else {
    // A result other than 0 means the receiver has dealt with the click, and the selection stays.
    if (HXTNotify(lpI, XTN_CLICK, cell)) return;
    // A cell whose edit cannot end stays current; no drag follows.
    if (!HXSetCurrent(lpI, cell[0], cell[1], TRUE, shift, TRUE)) return;
  }
  // A press on a row title without a move starts no drag. kHXCaptured stays set, so the release
  // still reports XTN_SELCHANGED.
  if (cell[0] == -1 && cell[1] != -1 && !(lpI->head.flags & kHXRowMove)) {
    ReleaseCapture();
    return;
  }
  HDragLoop(&lpI->head, FALSE);
}

void HXTblOnMouseMove(HXTblInfo* lpI, DWORD point) {
  if (!lpI->lpT) return;
  if (lpI->head.flags & (kHXColMove | kHXRowMove)) {
    MoveDrag(lpI, (lpI->head.flags & kHXRowMove) != 0, point);
    return;
  }
  if (g_divider) {
    RECT area;
    HXClientRect(lpI, &area);
    // Needed before each draw, as DrawDragLine does not draw over a standing line.
    EraseLine(lpI);
    if (ColumnDivider())
      DrawDragLine(lpI->head.window, TRUE, 1, PointX(point), area.top, area.bottom);
    else
      DrawDragLine(lpI->head.window, FALSE, 1, PointY(point), area.left, area.right);
    return;
  }
  SHORT cell[2] = {-1, -1};
  HXHitTest(lpI, point, cell);
  cell[0] = DragLineTo(lpI, FALSE, cell[0]);
  cell[1] = DragLineTo(lpI, TRUE, cell[1]);
  // Calls HXSetCurrent only when the mouse reaches another cell; the anchor stays and the
  // selection is extended.
  if (cell[0] != lpI->ptCur[0] || cell[1] != lpI->ptCur[1]) HXSetCurrent(lpI, cell[0], cell[1], TRUE, TRUE, TRUE);
}

void HXTblOnLButtonUp(HXTblInfo* lpI, DWORD point) {
  // A release without a press handled here is ignored.
  if (!(lpI->head.flags & kHXCaptured)) return;
  lpI->head.flags &= static_cast<WORD>(~kHXCaptured);
  ReleaseCapture();
  if (lpI->lpT && (lpI->head.flags & (kHXColMove | kHXRowMove))) {
    DropMove(lpI, (lpI->head.flags & kHXRowMove) != 0, point);
    return;
  }
  if (!g_divider || !lpI->lpT) {
    HXTNotify(lpI, XTN_SELCHANGED, nullptr);
    return;
  }
  ClipCursor(nullptr);
  // The line has to go before DropSize scrolls the window.
  EraseLine(lpI);
  DropSize(lpI, point);
  // Cleared only now, because DropSize reads the line and its axis from it.
  g_divider = 0;
  HXTblRefresh(lpI, TRUE);
  if (lpI->lpT->dwFlags & kHXTNoToolBar) HXCtlShowCtl(lpI);
}

int HXTblOnLButtonDblClk(HXTblInfo* lpI, DWORD point) {
  SHORT cell[2];
  if (!lpI->lpT || !HXHitTest(lpI, point, cell)) return 0;
  // A result other than 0 means the receiver has handled the double click.
  if (HXTNotify(lpI, XTN_DBLCLICK, cell)) return 1;
  SetFocus(lpI->head.window);
  return HXSetCurrent(lpI, cell[0], cell[1], TRUE, FALSE, TRUE);
}

// Writes column letters and the row counted from 1, so column 27, row 4 gives "AB5". Returns the
// length, at most 23, which leaves room for the closing zero.
int HXCellName(WCHAR buffer[24], DWORD cell) {
  WCHAR letters[16];
  HXColumnLabel(HXCellCol(cell), letters);
  const std::string digits = std::to_string(HXCellRow(cell) + 1);
  const std::u16string name = std::u16string(letters) + std::u16string(digits.begin(), digits.end());
  const size_t n = std::min<size_t>(name.size(), 23);
  std::copy_n(name.begin(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

int HXSizeCol(HXTblInfo* lpI, SHORT col, WORD width) { return SizeLine(lpI, FALSE, col, width); }
int HXSizeRow(HXTblInfo* lpI, SHORT row, WORD height) { return SizeLine(lpI, TRUE, row, height); }
