/*
 * Paints the table: HXPaintBackground fills the areas, HXPaint draws grid, borders, texts and the
 * selection. Both take their cells from HXPaintRange, which works on lpI->rcUpdate or, if that is
 * empty, on the window's update area, and both empty rcUpdate afterwards. A cell's look is merged
 * on a property stack from table, row, column and cell, so pushes, pops and resets have to
 * balance. Pattern brushes and border pens are made when first needed and shared until
 * HXFreePatternBrushes and HXFreePens. HXOpenPrinter supplies a printer's device context.
 */
#include "vynor/XtWinLib/hxpaint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/wstring.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/App/Printing.h"
#include "vynor/Listen/FormPrinter.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

constexpr COLORREF kColors[16] = {0x000000, 0x00007F, 0x007F00, 0x007F7F, 0x7F0000, 0x7F007F, 0x7F7F00, 0x7F7F7F,
                                  0xCED3D6, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The first four rows of each pattern; the last four repeat them.
constexpr BYTE kPatternRows[16][4] = {
    {0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x00}, {0x55, 0xAA, 0x55, 0xAA}, {0x77, 0xDD, 0x77, 0xDD},
    {0x77, 0xFF, 0xDD, 0xFF}, {0xF7, 0xFF, 0x7F, 0xFF}, {0xCC, 0x99, 0x33, 0x66}, {0x33, 0x99, 0xCC, 0x66},
    {0x99, 0x99, 0x66, 0x66}, {0x00, 0x99, 0x00, 0x66}, {0xFF, 0x00, 0xFF, 0xFF}, {0x77, 0x77, 0x77, 0x77},
    {0xDD, 0xBB, 0x77, 0xEE}, {0xEE, 0xDD, 0xBB, 0x77}, {0x77, 0x77, 0x77, 0x00}, {0xDD, 0xAA, 0x77, 0xAA}};

// Indexed by the border style, the upper half of a border byte.
constexpr HXLineStyle kLineStyles[16] = {{0, 0, 0, 5}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0}, {2, 2, 1, 0}, {2, 1, 2, 0},
                                         {2, 1, 2, 0}, {3, 1, 3, 0}, {0, 0, 0, 5}, {1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 0},
                                         {2, 2, 1, 0}, {2, 0, 2, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}};

// Where two borders of the same style meet, the colour of higher precedence runs through.
constexpr int kColorPrecedence[16] = {15, 14, 9, 8, 13, 10, 7, 4, 1, 12, 5, 3, 11, 6, 2, 0};

// Once the slots are full, further pens are made for one pass and deleted after it.
constexpr int kPenSlots = 16;
constexpr COLORREF kGridColor = 0xC8C8C8;

// The key is the whole border byte, so each pair of style and colour has its own pen.
struct PenEntry {
  WORD key;
  HPEN pen;
};

// Shared by all table windows until the last one goes.
HBRUSH g_patternBrushes[16] = {};
PenEntry g_pens[kPenSlots] = {};
int g_penCount = 0;

struct PatternWords {
  WORD rows[8];
};

// CreateBitmap wants each scan line filled up to a word, hence eight words for eight bytes of
// pattern.
PatternWords PatternOf(int index) {
  PatternWords p{};
  for (int i = 0; i < 8; ++i) p.rows[i] = kPatternRows[index & 15][i % 4];
  return p;
}

// The fill of a background: pattern, pattern colour and background colour.
struct Fill {
  WORD pattern;
  WORD patternColor;
  WORD background;
};

Fill FillOf(const HXSet* set) {
  return {SetSubProp(set, kHXPropPattern), SetSubProp(set, kHXPropPatternColour), SetSubProp(set, kHXPropBackground)};
}

// Lines and cells without any of the three properties are not filled, so what lies beneath them
// shows.
bool HasOwnFill(HXSack sack) {
  return SackHas(sack, kHXPropBackground) || SackHas(sack, kHXPropPatternColour) || SackHas(sack, kHXPropPattern);
}

// The pattern brush is monochrome: its 0 bits take the text colour and its 1 bits the background
// colour. Both have to be set before FillRect.
void FillArea(HDC dc, const RECT& r, const Fill& fill) {
  SetTextColor(dc, HXGetColor(fill.patternColor));
  SetBkColor(dc, HXGetColor(fill.background));
  FillRect(dc, &r, HXGetPatternBrush(fill.pattern));
}

// Walks the shown lines from the first to the last of a range, in display order.
template <typename Visit>
void ForShown(HXTblInfo* lpI, BOOL rows, SHORT first, SHORT last, Visit visit) {
  // The first line is visited without a check. If the last one is never met, the walk ends where
  // no shown line follows.
  int index = first;
  do {
    visit(static_cast<SHORT>(index));
    if (index == last) break;
  } while (HXNextShown(lpI, rows, TRUE, &index));
}

void DrawGrid(HXTblInfo* lpI, HDC dc, const SHORT first[2], const SHORT last[2]) {
  if (lpI->lpT->dwFlags & kHXTNoGrid) return;
  HPEN pen = CreatePen(PS_SOLID, 1, kGridColor);
  SelectObject(dc, pen);
  RECT area;
  HXUsedArea(lpI, &area);
  HXAdjustLeadCols(lpI, &area, FALSE);
  HXAdjustLeadRows(lpI, &area, FALSE);
  ForShown(lpI, TRUE, first[1], last[1], [&](SHORT row) {
    RECT r;
    HXRowRect(lpI, &r, row);
    // The right and bottom edges of a rectangle lie outside it, so the grid runs on the cell's
    // last pixel.
    MoveToEx(dc, area.left, r.bottom - 1, nullptr);
    LineTo(dc, area.right, r.bottom - 1);
  });
  ForShown(lpI, FALSE, first[0], last[0], [&](SHORT col) {
    RECT r;
    HXColRect(lpI, &r, col);
    MoveToEx(dc, r.right - 1, area.top, nullptr);
    LineTo(dc, r.right - 1, area.bottom);
  });
  // A pen must not be deleted while it is selected.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

// The borders of a cell in the order bottom, right, top, left.
enum Side { kBottom, kRight, kTop, kLeft };

// The style is in the upper four bits, the colour in the lower four: 0x2C is style 2 in colour 12.
struct Border {
  BYTE byte;
  int style() const { return byte >> 4; }
  int color() const { return byte & 15; }
};

// How far border b stops short of the corner where it meets border o. The higher style runs
// through, and between equal styles the colour decides, a tie leaving both uncut.
int Inset(Border b, Border o, int flag, int pass) {
  const int s = b.style(), t = o.style();
  if (s > t) return 0;
  if (s < t) return kLineStyles[t].inset;
  // Styles 5 and 6 shorten each further pass by one pixel more, which slants the corner: with flag
  // 0, pass 1 loses 0 and pass 2 loses 1.
  if (s == 5 || s == 6) return flag + pass - 1;
  return kColorPrecedence[b.color()] >= kColorPrecedence[o.color()] ? 0 : kLineStyles[t].inset;
}

// The pen of one pass of a border; *owned when it must be deleted after the line.
HPEN PassPen(Side side, Border b, int pass, bool* owned) {
  *owned = false;
  const int style = b.style();
  if (kLineStyles[style].passes > 1) {
    // Style 7 leaves its second pass blank, which parts the line in two.
    if (style == 7 && pass == 2) return static_cast<HPEN>(GetStockObject(NULL_PEN));
    // The other styles with several passes draw some of them in black or white, and styles 5 and 6
    // swap the two. Together the sides look sunken for 5 and raised for 6. The remaining passes
    // use the border's own colour.
    if (style != 7 && pass == 2 && (side == kTop || side == kLeft))
      return static_cast<HPEN>(GetStockObject(style == 5 ? BLACK_PEN : WHITE_PEN));
    if (style != 7 && pass == 1 && (side == kRight || side == kBottom))
      return static_cast<HPEN>(GetStockObject(style == 5 ? WHITE_PEN : BLACK_PEN));
  }
  if (HPEN cached = HXPenCacheFind(b.byte)) return cached;
  const HXLineStyle& ls = kLineStyles[style];
  HPEN pen = CreatePen(ls.pen, ls.width, HXGetColor(b.color()));
  // When the cache has no room the caller has to delete the pen; otherwise the cache keeps it.
  if (!HXPenCacheAdd(b.byte, pen)) *owned = true;
  return pen;
}

void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
  SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Draws the four borders and shrinks the text rectangle by their widths.
void DrawBorders(HDC dc, const RECT& cell, const HXSet* set, RECT* text) {
  const Border bottom{static_cast<BYTE>(SetSubProp(set, kHXPropBorderBottom))};
  const Border right{static_cast<BYTE>(SetSubProp(set, kHXPropBorderRight))};
  const Border top{static_cast<BYTE>(SetSubProp(set, kHXPropBorderTop))};
  const Border left{static_cast<BYTE>(SetSubProp(set, kHXPropBorderLeft))};
  // The order must match Side, whose values index this array.
  const Border borders[4] = {bottom, right, top, left};
  for (int side = kBottom; side <= kLeft; ++side) {
    const Border b = borders[side];
    if (b.style() == 0) continue;
    const HXLineStyle& ls = kLineStyles[b.style()];
    const int w = ls.width;
    // Each further pass lies one pixel further inside the cell.
    for (int k = 1; k <= ls.passes; ++k) {
      bool owned = false;
      HPEN pen = PassPen(static_cast<Side>(side), b, k, &owned);
      switch (side) {
        case kBottom:
          // LineTo leaves out the end point, hence the + 1. In a cell 100 wide and 20 high, a
          // border of width 1 with uncut corners runs from x 0 to 99 at y 19.
          Line(dc, pen, cell.left + w / 2 + Inset(b, left, 0, k), cell.bottom - 1 - w / 3 - (k - 1),
               cell.right - w + 1 - Inset(b, right, 0, k), cell.bottom - 1 - w / 3 - (k - 1));
          break;
        case kRight:
          Line(dc, pen, cell.right - 1 - w / 3 - (k - 1), cell.top + w / 2 + Inset(b, top, 0, k),
               cell.right - 1 - w / 3 - (k - 1), cell.bottom + 1 - w - Inset(b, bottom, 1, k));
          break;
        case kTop:
          Line(dc, pen, cell.left + w / 2 + Inset(b, left, 0, k), cell.top + w / 2 + (k - 1),
               cell.right - w + 1 - Inset(b, right, 1, k), cell.top + w / 2 + (k - 1));
          break;
        default:
          Line(dc, pen, cell.left + w / 2 + (k - 1), cell.top + w / 2 + Inset(b, top, 1, k),
               cell.left + w / 2 + (k - 1), cell.bottom + 1 - w - Inset(b, bottom, 1, k));
          break;
      }
      // Takes the pen out of the device context before it may be deleted.
      SelectObject(dc, GetStockObject(BLACK_PEN));
      if (owned) DeleteObject(pen);
    }
    // A side without a border was skipped above and takes nothing from the text's room.
    switch (side) {
      case kBottom: text->bottom -= w; break;
      case kRight: text->right -= w; break;
      case kTop: text->top += w; break;
      default: text->left += w; break;
    }
  }
}

UINT DrawFlags(const HXSet* set) {
  UINT flags = DT_LEFT;
  switch (SetSubProp(set, kHXPropHAlign)) {
    // Without a chosen alignment the value decides: numbers, dates and integers go right, the rest
    // left.
    case 0: {
      const SHORT type = set->value.type;
      flags = type == HXV_NUMBER || type == HXV_DATE || type == HXV_INTEGER ? DT_RIGHT : DT_LEFT;
      break;
    }
    case 2: flags = DT_CENTER; break;
    case 3: flags = DT_RIGHT; break;
    default: break;
  }
  switch (SetSubProp(set, kHXPropVAlign)) {
    case 1: flags |= DT_SINGLELINE | DT_TOP; break;
    case 3: flags |= DT_SINGLELINE | DT_BOTTOM; break;
    case 4: flags |= DT_WORDBREAK; break;
    default: flags |= DT_SINGLELINE | DT_VCENTER; break;
  }
  // Without DT_NOPREFIX an ampersand in the text would underline the next letter instead of
  // showing.
  return flags | DT_NOPREFIX;
}

// Escapement counts tenths of a degree, so 900 is text running straight up.
bool IsVertical(HFONT font) {
  LOGFONTW lf{};
  return font && GetObjectW(font, sizeof lf, &lf) && lf.lfEscapement == 900;
}

bool IsEmptyValue(HXTblInfo* lpI, SHORT col, SHORT row) {
  HXVal value{};
  // A value that cannot be read counts as filled, so no text runs over it.
  if (HXTGetProp(lpI->lpT, col, row, kHXPropValue, &value) != 0) return false;
  if (value.type == HXV_EMPTY) return true;
  // Texts with a leading "$" are placeholders or label marks, not content.
  return value.type == HXV_TEXT && value.data.text && value.data.text[0] == u'$';
}

// Pushes a cell's levels onto a stack holding the table default: table default < row <
// column < cell, where a row or column whose precedence flag is set keeps the other line's
// defaults out of its cells (the header column and row excepted). The cell's merged set.
HXSet* PushCellLevels(HXPropStack* stack, HXTable* t, SHORT col, SHORT row) {
  // Index -2 asks for the defaults of a whole line.
  HXSack rowSack = HXTGetCellSack(t, -2, row);
  HXSack colSack = HXTGetCellSack(t, col, -2);
  // If both lines have the precedence flag, neither is pushed for an ordinary cell, and it stands
  // directly on the table default.
  if (!(row != -1 && SackPrecedence(colSack))) HXStackPush(stack, rowSack);
  if (col == -1 || !SackPrecedence(rowSack)) HXStackPush(stack, colSack);
  return HXStackPush(stack, HXTGetCellSack(t, col, row));
}

// Keeps the lowest level only, however many were pushed since.
void ResetToTableDefault(HXPropStack* stack) { stack->depth = 1; }

// The anchor cell named by a placeholder text "$P<column>:<row>"; false for other texts.
bool PlaceholderAnchor(LPCWSTR text, SHORT* col, SHORT* row) {
  // "$P3:5" gives column 3 and row 5. Any other character or a second colon makes it an ordinary
  // text, and the outputs are then not written.
  if (!text || text[0] != u'$' || text[1] != u'P') return false;
  int values[2] = {0, 0}, part = 0;
  for (LPCWSTR p = text + 2; *p; ++p) {
    if (*p == u':' && part == 0)
      part = 1;
    else if (*p >= u'0' && *p <= u'9')
      values[part] = std::min(values[part] * 10 + (*p - u'0'), 0x7FFF);
    else
      return false;
  }
  if (part != 1) return false;
  *col = static_cast<SHORT>(values[0]);
  *row = static_cast<SHORT>(values[1]);
  return true;
}

// Moves a rectangle from one line to another over the lines between that are not hidden.
void StepRect(HXTblInfo* lpI, BOOL rows, SHORT from, SHORT to, RECT* r) {
  LONG& nearEdge = rows ? r->top : r->left;
  LONG& farEdge = rows ? r->bottom : r->right;
  const auto size = [&](int i) -> LONG {
    if (HXLineHidden(lpI, rows, static_cast<SHORT>(i))) return 0;
    return rows ? HXRowHeight(lpI, static_cast<SHORT>(i)) : HXColWidth(lpI, static_cast<SHORT>(i));
  };
  if (to < from)
    for (int i = to; i < from; ++i) nearEdge -= size(i);
  else
    for (int i = from; i < to; ++i) nearEdge += size(i);
  farEdge = nearEdge + size(to);
}

// A placeholder cell shows its anchor: the anchor is drawn again (its text runs on over the
// placeholders, which count as empty), and so are the cells between them in the anchor's row.
void PaintSpan(HXTblInfo* lpI, HDC dc, HXPropStack* stack, const RECT& cell, SHORT col, SHORT row, SHORT anchorCol,
               SHORT anchorRow) {
  HXTable* t = lpI->lpT;
  // A cell naming itself, or an anchor outside the table, has nothing to show.
  if ((anchorCol == col && anchorRow == row) || anchorCol >= t->nCols || anchorRow >= t->nRows) return;
  // The caller goes on with the set it has merged, so the stack is put back at the end.
  const HXPropStack saved = *stack;
  RECT anchor = cell;
  StepRect(lpI, FALSE, col, anchorCol, &anchor);
  StepRect(lpI, TRUE, row, anchorRow, &anchor);
  ResetToTableDefault(stack);
  // Drawn first: its text may run across the cells between, which are then painted over it.
  HXPaintCell(lpI, dc, &anchor, anchorCol, anchorRow, PushCellLevels(stack, t, anchorCol, anchorRow));
  if (row == anchorRow) {
    int c = col;
    // Goes back from the placeholder towards the anchor and stops before it.
    while (HXNextShown(lpI, FALSE, FALSE, &c) && c > anchorCol && c >= 0) {
      ResetToTableDefault(stack);
      HXSet* set = PushCellLevels(stack, t, static_cast<SHORT>(c), row);
      SHORT ignored[2];
      // Other placeholders of the row stay as they are, so the anchor's text remains visible
      // there.
      if (PlaceholderAnchor(set->text, &ignored[0], &ignored[1])) continue;
      RECT between = cell;
      StepRect(lpI, FALSE, col, static_cast<SHORT>(c), &between);
      // Filled first, to cover the anchor's text that ran into this cell.
      FillArea(dc, between, FillOf(set));
      HXPaintCell(lpI, dc, &between, static_cast<SHORT>(c), row, set);
    }
  }
  *stack = saved;
}

// The cells of the range with their merged sets, row by row.
void PaintCells(HXTblInfo* lpI, HDC dc, HXPropStack* stack, const SHORT first[2], const SHORT last[2]) {
  HXTable* t = lpI->lpT;
  RECT start;
  HXCellRect(lpI, &start, first[0], first[1], FALSE);
  LONG top = start.top;
  ForShown(lpI, TRUE, first[1], last[1], [&](SHORT row) {
    // The row's height comes from the row merged over the table default; the level is dropped
    // again before each cell.
    const LONG bottom = top + HXStackPush(stack, HXTGetCellSack(t, -2, row))->height;
    LONG left = start.left;
    ForShown(lpI, FALSE, first[0], last[0], [&](SHORT col) {
      const LONG right = left + HXColWidth(lpI, col);
      ResetToTableDefault(stack);
      HXSet* set = PushCellLevels(stack, t, col, row);
      // The set's text may point into this buffer, so it has to live until the cell is painted.
      WCHAR label[16];
      HXFormatHeaderLabel(set, col, row, label);
      const RECT cell{left, top, right, bottom};
      SHORT anchorCol, anchorRow;
      if (PlaceholderAnchor(set->text, &anchorCol, &anchorRow))
        PaintSpan(lpI, dc, stack, cell, col, row, anchorCol, anchorRow);
      // A placeholder still gets its own borders; its text is held back because of the "$".
      HXPaintCell(lpI, dc, &cell, col, row, set);
      left = right;
    });
    // The next row's height must again be merged over the table default alone.
    ResetToTableDefault(stack);
    top = bottom;
  });
}

// The cell's display text: what its control kind paints in its place (a picture, or nothing for
// a check button) when the kind paints its cells itself.
LPCWSTR KindText(HXTblInfo* lpI, HDC dc, const RECT& text, SHORT col, SHORT row, HXSet* set) {
  // The mask tells whether any level set a control; without it the kind is not looked at.
  const HXCtlOps* ops = (set->mask & (DWORD{1} << kHXPropControl)) ? HXCtlGetOps(set->control.kind) : nullptr;
  if (!ops || !ops->PaintText) return set->text;
  return ops->PaintText(dc, &text, lpI->lpT, HXCell(col, row), set);
}

}  // namespace

// Only the lower four bits count, so index 17 gives colour 1.
COLORREF HXGetColor(int index) { return kColors[index & 15]; }

const BYTE* HXGetPatternBits(int index) {
  // Built at the first call and kept, so the returned pointer stays valid.
  static const auto table = [] {
    struct All {
      PatternWords p[16];
    } all{};
    for (int i = 0; i < 16; ++i) all.p[i] = PatternOf(i);
    return all;
  }();
  return reinterpret_cast<const BYTE*>(&table.p[index & 15]);
}

void HXGetLineStyle(int index, HXLineStyle* style) { *style = kLineStyles[index & 15]; }

HBRUSH HXGetPatternBrush(int index) {
  HBRUSH& brush = g_patternBrushes[index & 15];
  if (!brush) {
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, HXGetPatternBits(index));
    brush = CreatePatternBrush(bits);
    // The brush has its own copy of the pattern and does not need the bitmap any longer.
    DeleteObject(bits);
  }
  return brush;
}

// Returns 1 when the cache has taken the pen over, and 0 when it is full and the pen stays with
// the caller.
int HXPenCacheAdd(WORD key, HPEN pen) {
  if (g_penCount >= kPenSlots) return 0;
  g_pens[g_penCount++] = PenEntry{key, pen};
  return 1;
}

HPEN HXPenCacheFind(WORD key) {
  for (int i = g_penCount - 1; i >= 0; --i)
    if (g_pens[i].key == key) return g_pens[i].pen;
  return nullptr;
}

void HXFreePatternBrushes() {
  for (HBRUSH& brush : g_patternBrushes) {
    if (brush) DeleteObject(brush);
    // Cleared so that HXGetPatternBrush makes the brush anew if it is wanted again.
    brush = nullptr;
  }
}

void HXFreePens() {
  for (int i = 0; i < g_penCount; ++i) DeleteObject(g_pens[i].pen);
  g_penCount = 0;
}

void HXColumnLabel(int col, WCHAR buffer[16]) {
  // The letters come out last one first and are turned round below. Column 25 is "Z", 26 is "AA"
  // and 702 is "AAA"; a negative column gives an empty label.
  WCHAR reversed[16];
  int n = 0;
  // Column letters count like digits without a zero: A..Z, then AA, and one letter more for
  // each further round.
  for (int c = col; c >= 0 && n < 15; c = c / 26 - 1) reversed[n++] = static_cast<WCHAR>(u'A' + c % 26);
  for (int i = 0; i < n; ++i) buffer[i] = reversed[n - 1 - i];
  buffer[n] = 0;
}

void HXFormatHeaderLabel(HXSet* set, SHORT col, SHORT row, WCHAR buffer[16]) {
  const LPWSTR text = set->text;
  // Only a "$" text on a cell without a value is a label mark; other texts stay.
  if (!text || set->value.type != HXV_EMPTY || text[0] != u'$') return;
  if (text[1] == u'R' && row >= 0) {
    // The digits are written from the end of the buffer forwards, so the text starts inside it:
    // row 11 gives "12" at position 13.
    int n = row + 1, at = 15;
    buffer[at] = 0;
    do buffer[--at] = static_cast<WCHAR>(u'0' + n % 10);
    while ((n /= 10) && at > 0);
    set->text = buffer + at;
  } else if (text[1] == u'C' && col >= 0) {
    HXColumnLabel(col, buffer);
    set->text = buffer;
  }
}

// Moves cell to the next visible column even if that one turns out to be filled, so repeated calls
// walk along the row. Gives 0 at the last column too.
int HXIsEmptyRight(HXTblInfo* lpI, SHORT cell[2]) {
  int col = cell[0];
  if (!HXNextVisible(lpI, FALSE, TRUE, &col)) return 0;
  cell[0] = static_cast<SHORT>(col);
  return IsEmptyValue(lpI, cell[0], cell[1]) ? 1 : 0;
}

// The same walk upwards; DrawTextVetikal uses it to find room above.
int HXIsEmptyAbove(HXTblInfo* lpI, SHORT cell[2]) {
  int row = cell[1];
  if (!HXNextVisible(lpI, TRUE, FALSE, &row)) return 0;
  cell[1] = static_cast<SHORT>(row);
  return IsEmptyValue(lpI, cell[0], cell[1]) ? 1 : 0;
}

// Takes last before first. An rcUpdate that is already set goes before the window's update area,
// and the area found stays in rcUpdate for the caller.
int HXPaintRange(HXTblInfo* lpI, SHORT last[2], SHORT first[2]) {
  RECT& r = lpI->rcUpdate;
  if (IsRectEmpty(&r)) GetUpdateRect(lpI->head.window, &r, FALSE);
  if (IsRectEmpty(&r)) return 0;
  HXHitTest(lpI, HXCell(r.left, r.top), first);
  // One pixel back, because the right and bottom edges lie outside the area.
  HXHitTest(lpI, HXCell(r.right - 1, r.bottom - 1), last);
  return 1;
}

int HXPaint(HXTblInfo* lpI, HDC dc) {
  HXPropStack* stack = HXTNewPropStack(lpI->lpT);
  if (!stack) return 0;
  SHORT first[2], last[2];
  // Has to come before BeginPaint, which validates the window and would leave GetUpdateRect
  // nothing to report.
  const bool range = HXPaintRange(lpI, last, first) != 0;
  PAINTSTRUCT ps{};
  // Without a device context this answers a paint message and has to pair BeginPaint with
  // EndPaint; a given one is left to its owner.
  const bool begun = !dc;
  if (begun) dc = BeginPaint(lpI->head.window, &ps);
  lpI->rcUpdate = RECT{};
  if (range && dc) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    DrawGrid(lpI, dc, first, last);
    HXTGetLastCol(lpI->lpT);
    HXTGetLastRow(lpI->lpT);
    PaintCells(lpI, dc, stack, first, last);
    if (HXEditState(lpI) > 1) {
      if (!(lpI->head.flags & kHXSelHidden))
        HXInvertSelection(lpI, dc, nullptr, nullptr);
      else if (!lpI->lpT->bKeepFormulas)
        HXInvertCurrent(lpI, dc);
    }
    SelectObject(dc, oldPen);
  }
  StackDestroy(stack);
  if (begun) EndPaint(lpI->head.window, &ps);
  return 1;
}

void HXPaintCell(HXTblInfo* lpI, HDC dc, const RECT* cellRect, SHORT col, SHORT row, HXSet* set) {
  RECT text = *cellRect;
  // Comes first, since it leaves in text the room inside the borders.
  DrawBorders(dc, *cellRect, set, &text);
  const LPCWSTR display = KindText(lpI, dc, text, col, row, set);
  // No text, or a control that has painted the cell itself: the borders were all there was to do.
  if (!display) return;
  CString shown = display;
  if (auto* project = static_cast<CProjekt*>(lpI->lpUserData)) shown = project->Translate(display);
  HFONT font = HXFontGet(&lpI->lpT->fontMgr, set->font);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SetTextColor(dc, HXGetColor(SetSubProp(set, kHXPropTextColour)));
  SetBkMode(dc, TRANSPARENT);
  const UINT flags = DrawFlags(set);
  const LPCWSTR chars = shown;
  const int length = shown.GetLength();
  SIZE size{};
  // With no limit and no result arrays the call only measures the whole text.
  if (GetTextExtentExPointW(dc, chars, length, 0, nullptr, nullptr, &size)) {
    if (IsVertical(font)) {
      DrawTextVetikal(lpI, col, row, dc, chars, &text, size, flags);
    } else {
      // Only a single line aligned left may run on to the right.
      if ((flags & (DT_CENTER | DT_RIGHT | DT_WORDBREAK)) == 0) {
        // Each step takes in one more empty column. A text of 150 in a room of 80 with empty
        // neighbours of 50 each ends up with 180; a filled neighbour stops it, and the text is
        // clipped there.
        SHORT next[2] = {col, row};
        while (size.cx > text.right - text.left && HXIsEmptyRight(lpI, next)) text.right += HXColWidth(lpI, next[0]);
      }
      if (length > 0 && chars[0] != u'$') DrawTextW(dc, chars, length, &text, flags);
    }
  }
  if (oldFont) SelectObject(dc, oldFont);
}

int DrawTextVetikal(HXTblInfo* lpI, SHORT col, SHORT row, HDC dc, LPCWSTR text, const RECT* rect, SIZE size,
                    UINT flags) {
  const int length = static_cast<int>(wcslen(text));
  // The text runs upwards, so its length size.cx is set against the height, and size.cy is the
  // width of one line.
  const LONG height = rect->bottom - rect->top;
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  const auto draw = [&](int x, int y, LPCWSTR piece, int n) {
    if (n > 0 && piece[0] != u'$') ExtTextOutW(dc, x, y, 0, nullptr, piece, static_cast<UINT>(n), nullptr);
  };
  if (flags & DT_WORDBREAK) {
    // Pieces of whole words, each as long as fits the cell's height, side by side.
    const int average = length ? size.cx / length + 1 : 1;
    int x = rect->left, begin = 0;
    // Stops when the next piece would no longer fit the cell's width.
    while (begin < length && x + size.cy <= rect->right) {
      int fitting = -1, end = begin;
      for (; end < length; ++end) {
        const bool boundary = text[end] == u' ' || end + 1 == length;
        const int n = end - begin + 1;
        if (!boundary) continue;
        // Lengths are estimated from the average character: at height 60 and average 7 a piece
        // holds up to 8 characters.
        if (average * n < height)
          fitting = end + 1;
        else
          break;
      }
      // A word too long for the height is cut by the same estimate, by at least one character so
      // that the loop moves on.
      int cut = fitting > begin ? fitting : begin + std::max<int>(height / average, 1);
      cut = std::min(cut, length);
      // Each piece starts at the bottom edge and runs up.
      draw(x, rect->bottom, text + begin, cut - begin);
      begin = cut;
      x += size.cy;
    }
    return 1;
  }
  int x = rect->left;
  if (flags & DT_CENTER)
    x = rect->left + (rect->right - rect->left) / 2 - size.cy / 2;
  else if (flags & DT_RIGHT)
    x = rect->right - size.cy;
  // A text longer than the cell starts at the bottom whatever the alignment, so that its beginning
  // can be read.
  const bool longer = size.cx > height;
  int y;
  if (flags & DT_BOTTOM)
    y = rect->bottom;
  else if (flags & DT_VCENTER)
    y = longer ? rect->bottom : rect->bottom - (height - size.cx) / 2;
  else
    y = longer ? rect->bottom : rect->top + size.cx;
  int n = length;
  if (longer) {
    // The text runs up over the empty cells above; a cell with a value cuts it.
    LONG covered = height;
    SHORT above[2] = {col, row};
    while (covered < size.cx && HXIsEmptyAbove(lpI, above)) covered += HXRowHeight(lpI, above[1]);
    // Still too long: only the characters that fit are drawn. For 20 characters over 200 pixels
    // with 120 free, that is 12.
    if (covered < size.cx && length > 0) n = static_cast<int>(covered / std::max<LONG>(size.cx / length, 1));
  }
  draw(x, y, text, n);
  return 1;
}

int HXPaintBackground(HXTblInfo* lpI, HDC dc) {
  HXTable* t = lpI->lpT;
  HXPropStack* stack = HXTNewPropStack(t);
  if (!stack) return 0;
  SHORT first[2], last[2];
  if (!HXPaintRange(lpI, last, first)) {
    StackDestroy(stack);
    return 0;
  }
  // So far only the table default is on the stack.
  const Fill table = FillOf(HXStackTop(stack));
  // Fills everything first; rows, then columns, then cells go over it, in the order in which their
  // properties are merged.
  FillArea(dc, lpI->rcUpdate, table);
  lpI->rcUpdate = RECT{};
  // A line's own fill values over the table default's.
  const auto lineFill = [&](HXSack sack) {
    // Pushed and popped again, so that each line is merged with the table default only. The fill
    // is copied out before the pop.
    HXSet* set = HXStackPush(stack, sack);
    const Fill fill = FillOf(set);
    HXStackPop(stack);
    return fill;
  };
  ForShown(lpI, TRUE, first[1], last[1], [&](SHORT row) {
    HXSack sack = HXTGetCellSack(t, -2, row);
    if (!HasOwnFill(sack)) return;
    RECT r;
    HXRowRect(lpI, &r, row);
    FillArea(dc, r, lineFill(sack));
  });
  ForShown(lpI, FALSE, first[0], last[0], [&](SHORT col) {
    HXSack sack = HXTGetCellSack(t, col, -2);
    if (!HasOwnFill(sack)) return;
    RECT r;
    HXColRect(lpI, &r, col);
    FillArea(dc, r, lineFill(sack));
  });
  RECT start;
  HXCellRect(lpI, &start, first[0], first[1], FALSE);
  LONG top = start.top;
  ForShown(lpI, TRUE, first[1], last[1], [&](SHORT row) {
    // This level stays on the stack for the whole row, so that its cells inherit from it.
    const LONG bottom = top + HXStackPush(stack, HXTGetCellSack(t, -2, row))->height;
    LONG left = start.left;
    ForShown(lpI, FALSE, first[0], last[0], [&](SHORT col) {
      // Gives the column's width and serves as the level beneath the cell.
      const LONG right = left + HXStackPush(stack, HXTGetCellSack(t, col, -2))->width;
      HXSack cell = HXTGetCellSack(t, col, row);
      // Cells without a fill of their own keep what their row or column has painted.
      if (HasOwnFill(cell)) {
        const Fill fill = FillOf(HXStackPush(stack, cell));
        HXStackPop(stack);
        FillArea(dc, RECT{left, top, right, bottom}, fill);
      }
      // Takes the column off; the cell's level is already gone.
      HXStackPop(stack);
      left = right;
    });
    HXStackPop(stack);
    top = bottom;
  });
  StackDestroy(stack);
  return 1;
}

namespace {

// The page-settings block's orientation and printer kind: u16 words at bytes 8 and 56, read
// where the block's size word covers them.
constexpr std::size_t kOrientationAt = 8;
constexpr std::size_t kPrinterKindAt = 56;

// The block starts with its size in bytes. A word beyond that size reads as 0: a block of 40 bytes
// has an orientation, but its printer kind is 0. Copying avoids any demand on alignment.
WORD PageWord(const BYTE* pages, std::size_t at) {
  DWORD size = 0;
  std::memcpy(&size, pages, sizeof size);
  WORD word = 0;
  if (size >= at + sizeof word) std::memcpy(&word, pages + at, sizeof word);
  return word;
}

// The name FindPrinter searches by. Kind 0, also read from short blocks, and unknown kinds take
// the default.
LPCWSTR PrinterKey(const BYTE* pages) {
  switch (PageWord(pages, kPrinterKindAt)) {
    case 1: return u"Alarm_Offl";
    case 2: return u"HDDrucker";
    case 3: return u"ListDrucker";
    default: return u"Werte";
  }
}

}  // namespace

// Gives null without a table or page settings, when the project's print jobs are used up, or when
// no printer can be opened; the last two are logged. The job limit counts only in the runtime
// application.
HDC HXOpenPrinter(HXTblInfo* lpI, void*) {
  const HXTable* t = lpI ? lpI->lpT : nullptr;
  if (!t || !t->lpSeiten) return nullptr;
  auto* project = static_cast<CProjekt*>(lpI->lpUserData);
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME && project &&
      IsPrintJobLimitReached(project)) {
    qv_ErrorLog(u"hxpaint", __LINE__, u"die Anzahl der möglichen Druckjobs ist überschritten");
    return nullptr;
  }
  CString driver, device, port;
  std::vector<BYTE> mode;
  HDC printer = nullptr;
  if (FindPrinter(PrinterKey(t->lpSeiten), driver, device, port, mode)) {
    // Points into mode, so mode has to live until the device context is made. A buffer shorter
    // than a DEVMODE is not used.
    auto* devMode = mode.size() >= sizeof(DEVMODE) ? reinterpret_cast<DEVMODE*>(mode.data()) : nullptr;
    // The page's orientation is entered only if the printer's settings have that field at all.
    if (devMode && (devMode->dmFields & DM_ORIENTATION))
      devMode->dmOrientation = PageWord(t->lpSeiten, kOrientationAt) == 0 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    printer = GetPrinterDC(BuildDevNames(driver, device, port), devMode);
  }
  // Covers both a printer that was not found and one that could not be opened.
  if (!printer) qv_ErrorLog(u"hxpaint", __LINE__, u"Wertedrucker nicht gefunden oder kann nicht inititalisert werden.");
  return printer;
}
