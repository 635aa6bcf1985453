// The list control's geometry, scrolling and painting.
#include <algorithm>
#include <string>

#include "platform/wstring.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HList.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

// The notify window's word that may hold the project whose translation the items get.
constexpr int kTranslatorWord = 8;

bool IsMultiColumn(const HListInfo* info) { return (info->style & kHListMultiColumn) != 0; }
bool IsSingleItem(const HListInfo* info) { return (info->style & kHListSingleItem) != 0; }
// One when HLLayout has counted a cut-off row or column in nRows or nCols, else zero. After a
// layout of a multi-column list the flag describes the last column, since the row's answer is
// overwritten there.
int Partial(const HListInfo* info) { return (info->flags & kHListPartial) ? 1 : 0; }

HGDIOBJ FontOf(const HListInfo* info) {
  return info->font ? static_cast<HGDIOBJ>(info->font) : GetStockObject(SYSTEM_FONT);
}

// The highest scroll position: a column number in a multi-column list, otherwise an item index.
// The cut-off row or column is added back because it does not show its items whole. With 20 items
// and nRows 6 including a cut-off row, 20 - 6 + 1 = 15 leaves items 15 to 19 in the five whole
// rows. With 23 items, nRows 5 and nCols 3 including a cut-off column, 22 / 5 - 3 + 1 + 1 = 3
// leaves columns 3 and 4 whole. A list that fits gives 0.
int ScrollMaximum(const HListInfo* info) {
  const int count = HLItemCount(info);
  const int maximum = IsMultiColumn(info) ? (count - 1) / std::max(info->nRows, 1) - info->nCols + Partial(info) + 1
                                          : count - info->nRows + Partial(info);
  return std::max(maximum, 0);
}

// The project the notify window names for translating item texts; only a loaded project counts,
// so that a window keeping something else in that word is never taken for one.
CProjekt* Translator(const HListInfo* info) {
  if (!info->notify) return nullptr;
  auto* candidate = reinterpret_cast<CProjekt*>(GetWindowLongPtr(info->notify, kTranslatorWord));
  if (!candidate) return nullptr;
  const std::vector<CProjekt*>& projects = CProjektListe::Get().GetProjekte();
  // The word is compared as a plain pointer and not dereferenced until it is found among the
  // loaded projects.
  return std::find(projects.begin(), projects.end(), candidate) != projects.end() ? candidate : nullptr;
}

// Replaces the text in place. Without a project, or with an empty text, the buffer stays as it is.
void Translate(const HListInfo* info, LPWSTR buffer, int size) {
  CProjekt* project = Translator(info);
  if (!project || !buffer[0]) return;
  const CString translated = project->Translate(buffer);
  hstrncpy(buffer, translated, size);
}

// The focus brush wins while the window has the focus and the style asks for it, then the list's
// own brush, then the one from HGetCtlBrush. The list does not own the result, so callers must not
// delete it.
HBRUSH BackgroundBrush(HListInfo* info, HDC dc) {
  HBRUSH brush = info->hbrBack;
  if (GetFocus() == info->window && (info->style & kHListFocusColour) && info->hbrFocus) brush = info->hbrFocus;
  return brush ? brush : HGetCtlBrush(info, 2, dc);
}

// Needs NULL_PEN selected: without a pen Rectangle fills one pixel less in width and height, so
// the added pixel makes the fill cover exactly r. A rectangle from 0 to 10 is passed as 0 to 11
// and fills pixels 0 to 9.
void FillPlus1(HDC dc, const RECT& r) { Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1); }

// An empty list gives 0, which is no existing item, so callers that need one must test the count
// themselves.
int ClampIndex(const HListInfo* info, int index) { return std::clamp(index, 0, std::max(HLItemCount(info) - 1, 0)); }

// Invalidates or validates every visible item of first … last.
void ForVisibleRange(HListInfo* info, int first, int last, BOOL erase, bool validate) {
  // The ends may come in either order. The range is cut to the visible positions first, so a huge
  // range costs no more than one window full.
  if (first > last) std::swap(first, last);
  first = std::max(first, info->nTop);
  last = std::min(last, info->nTop + info->nRows * info->nCols - 1);
  for (int i = first; i <= last; ++i) {
    RECT r;
    if (!HLItemRect(info, i, &r)) continue;
    ++r.right;
    ++r.bottom;
    if (validate)
      ValidateRect(info->window, &r);
    else
      InvalidateRect(info->window, &r, erase);
  }
}

// Paints a row as text first and background second: the text's rectangle is cut out of the clip
// region and the brush then fills the rest of the row. No pixel of the text is overwritten by the
// fill, which keeps repainting free of flicker.
void PaintItems(HListInfo* info, HDC dc, const RECT& area, bool focused) {
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  HBRUSH highlightBrush = CreateSolidBrush(highlight);
  int first = info->nTop, last = info->nTop;
  if (!IsSingleItem(info)) {
    // Indexes run down the columns, so the items hit at the two inner corners enclose those the
    // area touches. In a multi-column list the range can also hold items outside the area;
    // clipping keeps them off the screen.
    first = HLHitTest(info, area.left + 1, area.top + 1);
    last = HLHitTest(info, area.right - 1, area.bottom - 1);
  }
  HGDIOBJ oldFont = info->font ? SelectObject(dc, info->font) : nullptr;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HBRUSH background = BackgroundBrush(info, dc);
  if (background) SelectObject(dc, background);
  for (int i = first; i <= last; ++i) {
    RECT r;
    if (!HLItemRect(info, i, &r)) continue;
    const bool selected = HLIsSelected(info, i) != FALSE;
    // In a single-item list the highlight shows the focus, in other lists the selection.
    const bool highlighted = (selected && !IsSingleItem(info)) || (IsSingleItem(info) && focused);
    HBRUSH brush = background;
    if (highlighted) {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, highlight);
      brush = highlightBrush;
    } else {
      SetBkMode(dc, TRANSPARENT);
      // Reached just by the selected item of a single-item list without focus, as a selected item
      // elsewhere is highlighted. Its text is drawn transparently, so the old pixels must go
      // first.
      if (selected) HLEraseBk(info, dc, &r);
    }
    if (info->style & kHListOwnerDraw) {
      // A single-item list without a selection sends index -1, for which HLItemDrawData returns 0,
      // so the owner can draw an empty field.
      const int item = IsSingleItem(info) && !selected ? -1 : i;
      HLOwnerDraw(info, item, ODA_SELECT, (highlighted ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0), dc, r);
      continue;
    }
    if (selected || !IsSingleItem(info)) {
      RECT text;
      HLDrawItemText(info, dc, r, i, highlighted, &text);
      // The exclusion stays in force for the rest of this paint and protects the text from the
      // fill below.
      ExcludeClipRect(dc, text.left, text.top, text.right, text.bottom);
    }
    if (brush) {
      SelectObject(dc, brush);
      FillPlus1(dc, r);
    }
  }
  // The highlight brush may still be selected here, and GDI does not delete an object that is
  // selected into a DC, so a stock brush takes its place before DeleteObject.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SelectObject(dc, oldPen);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  if (oldFont) SelectObject(dc, oldFont);
  DeleteObject(highlightBrush);
}

}  // namespace

// One height serves the whole list: the owner is asked for item 0 alone, and an answer of zero
// falls through to the font's height. A single-item list uses its full client height. The result
// is at least 1 because HLLayout and HLHitTest divide by it.
int HLItemHeight(HListInfo* info) {
  if ((info->style & kHListOwnerDraw) && !IsSingleItem(info) && info->notify) {
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, info->id, 0, 0, 0, 0};
    SendMessage(info->notify, WM_MEASUREITEM, info->id, reinterpret_cast<LPARAM>(&measure));
    if (measure.itemHeight) return std::max(static_cast<int>(measure.itemHeight), 1);
  }
  if (IsSingleItem(info)) {
    RECT client;
    GetClientRect(info->window, &client);
    return std::max(static_cast<int>(client.bottom - client.top), 1);
  }
  return std::max(static_cast<int>(HIWORD(HFontCharSize(info->font))), 1);
}

// Unless the width is fixed, measures every item and takes twice the widest, with 10 as the
// minimum. Texts 30 and 41 pixels wide measure 31 and 42, which gives a column of 84. The cost
// grows with the item count at each layout.
int HLColumnWidth(HListInfo* info) {
  if (info->flags & kHListFixedWidth) return info->nColWidth;
  HDC dc = GetDC(info->window);
  HGDIOBJ old = SelectObject(dc, FontOf(info));
  int widest = 0;
  WCHAR text[kHListTextSize];
  for (int i = 0; i < HLItemCount(info); ++i)
    widest = std::max(widest, 2 * static_cast<int>(LOWORD(HLMeasureItem(info, dc, i, text, kHListTextSize))));
  SelectObject(dc, old);
  ReleaseDC(info->window, dc);
  return std::max(widest, 10);
}

// Recomputes the geometry in order of dependence: item height, column width, rows, columns, then
// the scroll range. The other functions rely on these fields, so a change of size, font, format or
// item count needs a new layout before positions are right again.
int HLLayout(HListInfo* info) {
  if (!info) return 0;
  GetClientRect(info->window, &info->rcClient);
  const int width = info->rcClient.right - info->rcClient.left;
  const int height = info->rcClient.bottom - info->rcClient.top;
  info->nItemHeight = HLItemHeight(info);
  if (!(info->flags & kHListFixedWidth)) {
    const int column = IsMultiColumn(info) ? HLColumnWidth(info) : 0;
    // A measured column wider than four fifths of the window becomes a full-width one: at width
    // 200 a column of 160 is kept and one of 161 becomes 200.
    info->nColWidth = IsMultiColumn(info) && column <= width * 4 / 5 ? column : std::max(width, 1);
  }
  info->nColWidth = std::max(info->nColWidth, 1);
  // With the style set, height 105 and item height 20 give six rows, the last cut off; without it
  // the list has five.
  const bool partialRow = (info->style & kHListPartialRow) && height % info->nItemHeight != 0;
  info->flags = static_cast<WORD>(partialRow ? info->flags | kHListPartial : info->flags & ~kHListPartial);
  info->nRows = std::max(height / info->nItemHeight + Partial(info), 1);
  info->nCols = 1;
  if (IsMultiColumn(info)) {
    const bool partialColumn = width % info->nColWidth != 0;
    // The flag now changes its meaning from row to column, so nRows must already be computed.
    // Width 250 with columns of 100 gives 2 + 1 = 3 columns.
    info->flags = static_cast<WORD>(partialColumn ? info->flags | kHListPartial : info->flags & ~kHListPartial);
    info->nCols = std::max(width / info->nColWidth + Partial(info), 1);
  }
  const int maximum = ScrollMaximum(info);
  info->nTop = std::clamp(info->nTop, 0, std::max(HLItemCount(info) - 1, 0));
  InvalidateRect(info->window, nullptr, TRUE);
  // A scroll by 0 still pulls a position beyond the new maximum back: at position 10 with maximum
  // 6 HLScroll moves by -4 and sets nTop to match.
  if (info->nScrollPos > maximum) HLScroll(info, 0);
  if (!(info->style & kHListNoScrollBar)) {
    const int bar = IsMultiColumn(info) ? SB_HORZ : SB_VERT;
    SetScrollRange(info->window, bar, 0, maximum, FALSE);
    SetScrollPos(info->window, bar, info->nScrollPos, TRUE);
  }
  if ((info->style & kHListFrame) && !(info->flags & kHListSuspended))
    HDrawCtlFrame(info->window, (GetWindowLong(info->window, GWL_STYLE) & WS_BORDER) != 0);
  return 1;
}

// Tests positions, not items: a cut-off row or column counts as visible, and so does a place past
// the last item.
BOOL HLIsVisible(HListInfo* info, int index) {
  return info && index >= info->nTop && index < info->nTop + info->nRows * info->nCols;
}

// The rectangle is emptied first, so a caller that ignores the result 0 still gets a defined one.
int HLItemRect(HListInfo* info, int index, RECT* rect) {
  if (!rect) return 0;
  SetRectEmpty(rect);
  if (!info || !HLIsVisible(info, index)) return 0;
  *rect = info->rcClient;
  if (IsSingleItem(info)) {
    InflateRect(rect, -1, 1);
  } else if (IsMultiColumn(info)) {
    // With nRows 5 and nScrollPos 1, item 12 lies in column 12 / 5 = 2 and row 12 % 5 = 2, so it
    // is drawn one column width from the left.
    rect->left += (index / info->nRows - info->nScrollPos) * info->nColWidth;
    rect->right = rect->left + info->nColWidth;
    rect->top += (index % info->nRows) * info->nItemHeight;
    rect->bottom = rect->top + info->nItemHeight;
  } else {
    rect->top += (index - info->nScrollPos) * info->nItemHeight;
    rect->bottom = rect->top + info->nItemHeight;
  }
  return 1;
}

// Maps a point to the nearest item, even one outside the window, which lets a drag past the edge
// reach items that are not yet visible. An empty list gives -1.
int HLHitTest(HListInfo* info, int x, int y) {
  if (!info || info->nItemHeight == 0) return -1;
  const int count = HLItemCount(info);
  int row = y / info->nItemHeight;
  int index;
  if (IsMultiColumn(info)) {
    // Division truncates toward zero, so x = -5 would count as the first visible column; the extra
    // 1 makes it the column before. Line and column both need this to scroll backwards in a drag.
    int column = x / info->nColWidth + info->nScrollPos - (x < 0 ? 1 : 0);
    column = std::clamp(column, 0, std::max((count - 1) / info->nRows, 0));
    row = std::clamp(row, 0, info->nRows - 1);
    index = column * info->nRows + row;
  } else {
    index = row + info->nTop - (y < 0 ? 1 : 0);
  }
  return std::min(std::max(index, 0), count - 1);
}

// Moves by rows, or by columns in a multi-column list, and returns the distance really moved after
// clamping. At position 3 with maximum 5, a delta of 10 gives 2 and a delta of -10 gives -3.
int HLScroll(HListInfo* info, int delta) {
  if (!info) return 0;
  const int maximum = ScrollMaximum(info), pos = info->nScrollPos;
  const int d = std::min(std::max(delta, -pos), std::max(maximum - pos, -pos));
  const int position = pos + d;
  if (IsMultiColumn(info))
    SetScrollPos(info->window, SB_HORZ, position, TRUE);
  else if (!IsSingleItem(info))
    SetScrollPos(info->window, SB_VERT, position, TRUE);
  if (info->style & kHListFrame)
    HDrawCtlFrame(info->window, (GetWindowLong(info->window, GWL_STYLE) & WS_BORDER) != 0);
  if (d == 0) return 0;
  // Both fields must be set before UpdateWindow, because the paint it triggers computes the item
  // rectangles from them.
  info->nTop = IsMultiColumn(info) ? position * info->nRows : position;
  info->nScrollPos = position;
  if (IsSingleItem(info)) {
    InvalidateRect(info->window, &info->rcClient, HLItemCount(info) == 0);
  } else if (IsMultiColumn(info)) {
    ScrollWindowEx(info->window, -d * info->nColWidth, 0, &info->rcClient, &info->rcClient, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE);
  } else {
    RECT rows = info->rcClient;
    // Keeps the strip below the last counted row out of the scroll, since no item is drawn there.
    rows.bottom = rows.top + info->nRows * info->nItemHeight;
    ScrollWindowEx(info->window, 0, -d * info->nItemHeight, &rows, &rows, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  }
  UpdateWindow(info->window);
  return d;
}

// Moves the caret, and with it the selection of a single-selection list, then scrolls the item
// into view and reports the change. A negative index means no current item; one past the end
// becomes the last.
void HLSetCaret(HListInfo* info, int index, BOOL notify, BOOL extend) {
  if (!info) return;
  const int count = HLItemCount(info);
  const int oldTop = info->nTop, oldCaret = info->nCaret;
  // The first index that counts as out of view below. While the button is held a cut-off row or
  // column is accepted as visible, so that clicking it does not shift the list under the mouse.
  int limit = info->nTop + info->nRows * info->nCols - ((info->style & kHListPartialRow) ? 1 : 0);
  if ((info->flags & kHListButtonDown) && limit < count - 1) limit += Partial(info);
  index = index < 0 ? -1 : std::min(index, count - 1);
  if (info->flags & kHListSingleSel) {
    if (index != oldCaret) {
      HLSelectIndex(info, oldCaret, kHListDeselect);
      HLSelectIndex(info, index, kHListSelect);
    }
    info->flags = static_cast<WORD>(index < 0 ? info->flags | kHListNoCurrent : info->flags & ~kHListNoCurrent);
  }
  info->nCaret = index;
  if (!extend) info->nAnchor = index;
  // Must come before scrolling, because the old caret's rectangle depends on the present nTop and
  // nScrollPos.
  if (info->flags & kHListFocusShown) HLHideFocus(info, oldCaret);
  const int divisor = IsMultiColumn(info) ? std::max(info->nRows, 1) : 1;
  // With nTop 10 and limit 15, index 17 scrolls by 3 and becomes the last whole row; index 7
  // scrolls by -3 and becomes the top. In columns of 5, index 7 gives -2 / 5 - 1 = -1, the column
  // holding items 5 to 9.
  if (index >= limit)
    HLScroll(info, (index - limit) / divisor + 1);
  else if (index < oldTop)
    HLScroll(info, (index - oldTop + 1) / divisor - 1);
  if (GetFocus() == info->window) HLShowFocus(info, info->nCaret);
  if (!notify) info->flags &= static_cast<WORD>(~kHCtlByUser);
  // While the button is held nothing is reported; OnLButtonUp sends one notification for the whole
  // drag.
  if (index == oldCaret || (info->flags & kHListButtonDown)) return;
  HLUpdateBound(info);
  if (notify) {
    info->flags |= kHCtlByUser;
    HNotify(info, HLN_SELCHANGE);
  }
}

// Leaves the translated text in the buffer and returns width plus one in the low word, height in
// the high word, or 0 for empty text. It also sets kHListFlagged for this item, which
// HLDrawItemText reads right after. The DC must already hold the list's font.
DWORD HLMeasureItem(HListInfo* info, HDC dc, int index, LPWSTR buffer, int size) {
  if (!info || !buffer || size <= 0) return 0;
  int flagged = 0;
  HDLItemText(&info->dl, index, buffer, std::min(size, kHListTextSize), &flagged, FALSE);
  Translate(info, buffer, std::min(size, kHListTextSize));
  info->flags = static_cast<WORD>(flagged ? info->flags | kHListFlagged : info->flags & ~kHListFlagged);
  const int length = static_cast<int>(vyn::WideLength(buffer));
  if (length == 0) return 0;
  SIZE extent{};
  GetTextExtentPoint32(dc, buffer, length, &extent);
  return MAKELONG(extent.cx + 1, extent.cy);
}

void HLInvalidateItem(HListInfo* info, int index, BOOL erase) {
  if (info) ForVisibleRange(info, index, index, erase, false);
}

void HLInvalidateRange(HListInfo* info, int first, int last, BOOL erase) {
  if (info) ForVisibleRange(info, first, last, erase, false);
}

void HLValidateRange(HListInfo* info, int first, int last) {
  if (info) ForVisibleRange(info, first, last, FALSE, true);
}

void HLEraseBk(HListInfo* info, HDC dc, const RECT* rect) {
  if (!info || !dc) return;
  // A null rectangle means the whole client area; without a brush the background stays untouched.
  HBRUSH brush = BackgroundBrush(info, dc);
  if (!brush) return;
  const RECT r = rect ? *rect : info->rcClient;
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  FillPlus1(dc, r);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

// DrawFocusRect inverts pixels, so drawing twice would remove the frame; the flag prevents that.
// It is set even if the list is empty or the item is out of view. An owner is told in either
// visibility case, with an empty rectangle for an invisible item.
void HLShowFocus(HListInfo* info, int index) {
  if (!info || (info->flags & kHListFocusShown)) return;
  info->flags |= kHListFocusShown;
  if (HLItemCount(info) == 0) return;
  index = ClampIndex(info, index);
  RECT r;
  const bool visible = HLItemRect(info, index, &r) != 0;
  HDC dc = GetDC(info->window);
  if (info->style & kHListOwnerDraw)
    HLOwnerDraw(info, index, ODA_FOCUS, ODS_FOCUS, dc, r);
  else if (visible)
    DrawFocusRect(dc, &r);
  ReleaseDC(info->window, dc);
}

// Removes the frame by repainting the item at once instead of inverting it again, so it works even
// when part of the frame has been overwritten.
void HLHideFocus(HListInfo* info, int index) {
  if (!info) return;
  info->flags &= static_cast<WORD>(~kHListFocusShown);
  HLInvalidateItem(info, ClampIndex(info, index), TRUE);
  HLPaint(info);
}

void HLPaint(HListInfo* info) {
  if (!info) return;
  const bool focused = GetFocus() == info->window;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(info->window, &ps);
  if (!dc) return;
  // An empty list still passes through BeginPaint and EndPaint, which erase the background and
  // clear the update region.
  if (HLItemCount(info) > 0) PaintItems(info, dc, ps.rcPaint, focused);
  EndPaint(info->window, &ps);
}

void HLDrawItemText(HListInfo* info, HDC dc, const RECT& rect, int index, BOOL highlighted, RECT* textRect) {
  RECT r = rect;
  InflateRect(&r, -2, -2);
  if (textRect) SetRectEmpty(textRect);
  if (!info || index < 0) return;
  WCHAR text[kHListTextSize];
  // Measuring must precede the colour choice, because it sets kHListFlagged for this item.
  const DWORD extent = HLMeasureItem(info, dc, index, text, kHListTextSize);
  const int width = LOWORD(extent), height = HIWORD(extent);
  SetTextColor(dc, highlighted                        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                   : (info->flags & kHListFlagged) ? info->crFlagged
                                                      : info->crText);
  if (r.bottom - r.top > height) {
    r.top += (r.bottom - r.top - height) / 2;
    r.bottom = r.top + height;
  }
  const bool pulled = r.right - r.left > width;
  if (pulled) r.right = r.left + width;
  DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // Takes back the extra pixel HLMeasureItem added: a text 50 pixels wide is drawn in 51 and
  // reported as 50, so PaintItems fills the last column itself.
  if (pulled) --r.right;
  if (textRect) *textRect = r;
}

ULONG_PTR HLItemDrawData(HListInfo* info, int index) {
  if (!info || index < 0) return 0;
  // For this data type the owner receives the stored number itself; for others it receives a
  // pointer to the item, valid just as long as the list keeps the item in place.
  if (info->dl.class2 == u'n' && info->dl.sub2 == u'W') {
    const auto* data = static_cast<const DWORD*>(HDLDataPtr(&info->dl, index));
    return data ? *data : 0;
  }
  return reinterpret_cast<ULONG_PTR>(HDLItemPtr(&info->dl, index));
}

int HLOwnerDraw(HListInfo* info, int index, UINT action, UINT state, HDC dc, const RECT& rect) {
  if (!info || !info->notify) return 1;
  HGDIOBJ oldFont = info->font ? SelectObject(dc, info->font) : nullptr;
  DRAWITEMSTRUCT item{ODT_LISTBOX, info->id,   static_cast<UINT>(index), action, state, info->window,
                      dc,          rect,       HLItemDrawData(info, index)};
  SendMessage(info->notify, WM_DRAWITEM, info->id, reinterpret_cast<LPARAM>(&item));
  if (oldFont) SelectObject(dc, oldFont);
  return 1;
}

// Draws one value outside the list's own rows, looked up by item value, by data, or given as an
// index, depending on kind. A null value draws the background without text. The caller's rectangle
// is shrunk by 2 on each side, and HLDrawItemText insets its text by 2 more.
int HLDrawValue(HListInfo* info, HDC dc, RECT* rect, const void* value, int kind) {
  if (!info || !dc || !rect) return 1;
  int index = -1;
  if (value)
    index = kind == kHListByValue  ? HDLFindItem(&info->dl, 0, value)
            : kind == kHListByData ? HDLFindData(&info->dl, 0, value)
                                   : *static_cast<const int*>(value);
  // Just this one bit is saved and put back, so other flags that change while drawing, such as
  // kHListFlagged, keep their new state.
  const WORD saved = info->flags & kHListNoCurrent;
  info->flags = static_cast<WORD>(value ? info->flags & ~kHListNoCurrent : info->flags | kHListNoCurrent);
  HLEraseBk(info, dc, rect);
  HGDIOBJ oldFont = info->font ? SelectObject(dc, info->font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  InflateRect(rect, -2, -2);
  if (info->style & kHListOwnerDraw)
    HLOwnerDraw(info, index, ODA_SELECT, 0, dc, *rect);
  else
    HLDrawItemText(info, dc, *rect, index, FALSE, nullptr);
  if (oldFont) SelectObject(dc, oldFont);
  info->flags = static_cast<WORD>((info->flags & ~kHListNoCurrent) | saved);
  return 1;
}

BOOL HLCursorInWindow(HWND window) {
  POINT cursor;
  RECT r;
  if (!GetCursorPos(&cursor) || !GetWindowRect(window, &r)) return FALSE;
  return PtInRect(&r, cursor);
}
