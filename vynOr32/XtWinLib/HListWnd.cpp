// The list control's window procedure: messages, keyboard and mouse.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HList.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

constexpr const char16_t* kClassName = u"HList";
// Old list-box numbers: WM_USER + n stands for 0x180 + n; only these two are answered.
constexpr UINT kCompatFirst = WM_USER, kCompatLast = WM_USER + 35, kCompatBase = 0x180;
constexpr UINT kCompatAddItem = 0x180;
// Reached from WM_USER + 33, as 0x180 + 33 is 0x1A1.
constexpr UINT kCompatItemHeight = 0x1A1;
constexpr int kSampleLines = 25;
constexpr int kSampleTabStop = 6;
// A single-item list has one row, so Page would move by 1; this gives its page keys a useful step.
constexpr int kSingleItemPage = 5;

bool Has(const HListInfo* info, DWORD style) { return (info->style & style) != 0; }
bool IsMultiColumn(const HListInfo* info) { return Has(info, kHListMultiColumn); }
bool IsExtended(const HListInfo* info) { return Has(info, kHListExtendedSel); }
bool IsSingleSel(const HListInfo* info) { return (info->flags & kHListSingleSel) != 0; }
bool ButtonHeld(const HListInfo* info) { return (info->flags & kHListButtonDown) != 0; }
bool HasData(const HListInfo* info) { return (info->dl.flags & kHDListSecond) != 0; }
// GetKeyState reports the key as it was when the current message was queued, so a later release
// does not change the outcome.
bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }
int Count(const HListInfo* info) { return HLItemCount(info); }
// The sign is kept so that 0xFFFF arrives as -1; the highest index a message can carry this way is
// 32767.
int IndexArg(WPARAM wParam) { return static_cast<SHORT>(LOWORD(wParam)); }
// Two rows less than the window shows, so some rows stay in view for orientation; ten rows give a
// page of 8, and very small lists still move by 1.
int Page(const HListInfo* info) { return std::max(info->nRows - 2, 1); }

void SetFlag(HListInfo* info, WORD flag, bool on) {
  if (on)
    info->flags |= flag;
  else
    info->flags &= static_cast<WORD>(~flag);
}

// The item's text as a search compares it: the stored text of a string item, else its display text.
LPCWSTR SearchText(HListInfo* info, int index, LPWSTR buffer) {
  // A string item is returned as a pointer into the list without a copy, so it must not be kept
  // across changes to the list.
  if (HTypeSize(info->dl.class1, info->dl.sub1) == kHTypeString)
    return static_cast<LPCWSTR>(HDLItemPtr(&info->dl, index));
  int flagged = 0;
  // This text does not pass through the translation HLMeasureItem applies for drawing, so searches
  // compare the untranslated form.
  HDLItemText(&info->dl, index, buffer, kHListTextSize, &flagged, FALSE);
  return buffer;
}

// The display text of an item into a buffer of kHListTextSize; its length, -1 when empty.
LRESULT ItemText(HListInfo* info, int index, LPWSTR buffer) {
  int flagged = 0;
  const int length = HDLItemText(&info->dl, index, buffer, kHListTextSize, &flagged, FALSE);
  return length > 0 ? length : -1;
}

// The current item's value or data; with a size, a string's text cut to size − 1 characters.
LRESULT CurrentValue(HListInfo* info, bool data, WPARAM size, void* buffer) {
  const WCHAR cls = data ? info->dl.class2 : info->dl.class1, sub = data ? info->dl.sub2 : info->dl.sub1;
  // A list without a second value answers 0 and leaves the buffer untouched.
  if (data && !HasData(info)) return 0;
  if (size != 0 && HTypeSize(cls, sub) == kHTypeString) {
    const auto* text = static_cast<LPCWSTR>(data ? HDLDataPtr(&info->dl, info->nCaret) : HDLItemPtr(&info->dl, info->nCaret));
    return hstrncpy(static_cast<LPWSTR>(buffer), text ? text : u"", static_cast<int>(size));
  }
  // No size is passed on here, so the caller must provide a buffer with room for the value's type.
  return data ? HDLGetData(&info->dl, info->nCaret, buffer) : HDLGetItem(&info->dl, info->nCaret, buffer);
}

// Replaces the old tab stops, which are freed first; a count below 1 just removes them. A single
// stop is passed in lParam itself, several as a pointer to an array that is copied.
LRESULT SetTabStops(HListInfo* info, int count, LPARAM lParam) {
  HFree(info->lpTabs, "HListMsgHandler, lpI->Tabs, (hlwin)");
  info->lpTabs = nullptr;
  info->nTabs = 0;
  if (count < 1) return 1;
  info->lpTabs = static_cast<int*>(HAlloc(static_cast<UINT>(count * sizeof(int)), 0, "HListMsgHandler,lpI->lpTabs (hlwin)"));
  if (!info->lpTabs) return 1;
  if (count == 1)
    info->lpTabs[0] = static_cast<int>(lParam);
  else if (lParam)
    std::memcpy(info->lpTabs, reinterpret_cast<const int*>(lParam), count * sizeof(int));
  // Set last, so that nTabs is nonzero just when lpTabs holds an array; a failed allocation leaves
  // both empty.
  info->nTabs = count;
  return 1;
}

// Fills a plain string list with 25 sample lines. The list is suspended while they are added and
// laid out once at the end, unless it was suspended before; in that case it stays so and the
// layout is left to whoever resumes it.
void FillSample(HListInfo* info) {
  if (info->dl.class1 != u's' || HasData(info)) return;
  const WORD suspended = info->flags & kHListSuspended;
  info->flags |= kHListSuspended;
  SetTabStops(info, 1, kSampleTabStop);
  const char16_t separator = Has(info, kHListTabSample) ? u'\t' : u' ';
  for (int n = 1; n <= kSampleLines; ++n) {
    WCHAR line[16] = u"Line";
    line[4] = separator;
    const std::string digits = std::to_string(n);
    std::copy(digits.begin(), digits.end(), line + 5);
    HLAddItem(info->window, line);
  }
  info->flags = static_cast<WORD>((info->flags & ~kHListSuspended) | suspended);
  if (!suspended) HLLayout(info);
}

// The two ends travel as signed 16-bit halves of lParam, the first in the low word. A result of
// zero or less from HLSelectRange is reported as -4.
LRESULT SelectRangeMessage(HListInfo* info, WPARAM mode, LPARAM lParam) {
  const int first = static_cast<SHORT>(LOWORD(lParam)), last = static_cast<SHORT>(HIWORD(lParam));
  return HLSelectRange(info, first, last, static_cast<int>(mode)) > 0 ? 1 : -4;
}

// Copies as many selected indexes as fit and returns how many. A single-selection list answers 0,
// since its selection is the caret and not kept in lpSel for this purpose.
LRESULT SelectedIndexes(HListInfo* info, WPARAM room, int* out) {
  if (IsSingleSel(info) || !info->lpSel || !out) return 0;
  const int n = std::min(static_cast<int>(room), info->lpSel->count);
  for (int i = 0; i < n; ++i) out[i] = *static_cast<int*>(HLListGet(info->lpSel, i));
  return n;
}

// When the focus frame is on screen, the caret item is invalidated and painted together with the
// rest, which removes the whole frame; it is then drawn anew. Painting just a damaged part would
// leave half a frame, and inverting over it would erase the remaining half.
void OnPaint(HListInfo* info) {
  const bool focused = GetFocus() == info->window;
  if (focused && (info->flags & kHListFocusShown))
    HLHideFocus(info, info->nCaret);
  else
    HLPaint(info);
  if (focused && !(info->flags & kHListFocusShown)) HLShowFocus(info, info->nCaret);
}

void OnSetFocus(HListInfo* info) {
  // Has accepts either style. Both change the look of the whole list with the focus, so it is
  // repainted and OnPaint adds the frame; other lists need just the frame. Erasing is needed just
  // where the background colour changes.
  if (Has(info, kHListFocusColour | kHListSingleItem))
    InvalidateRect(info->window, nullptr, Has(info, kHListFocusColour));
  else
    HLShowFocus(info, info->nCaret);
  HUpdateTopWindow(info->window);
  HNotify(info, HLN_SETFOCUS);
}

void OnKillFocus(HListInfo* info) {
  // The repaint is forced before the notification goes out. kHListFocusShown stays set in this
  // branch; the next OnPaint with focus clears it through HLHideFocus.
  if (Has(info, kHListFocusColour | kHListSingleItem)) {
    InvalidateRect(info->window, nullptr, TRUE);
    UpdateWindow(info->window);
  } else {
    HLHideFocus(info, info->nCaret);
  }
  HNotify(info, HLN_KILLFOCUS);
}

void OnChar(HListInfo* info, WPARAM wParam) {
  const char ansi[2] = {static_cast<char>(wParam & 0xFF), 0};
  WCHAR prefix[2] = {};
  MultiByteToWideChar(CP_ACP, 0, ansi, 1, prefix, 1);
  // Starting after the caret and wrapping round lets repeated typing of a letter step through the
  // items that begin with it. With no current item, caret -1 starts the search at 0.
  const int found = HLFindText(info, info->nCaret + 1, prefix);
  if (found >= 0) HLSetCaret(info, found, TRUE, FALSE);
}

// The target of a navigation key, or -1 for a key that moves nothing.
int KeyTarget(HListInfo* info, WPARAM key) {
  // A result of -2 marks a key that does not navigate. -1 can be a real target, as with VK_UP at
  // item 0, and HLOnKeyDown clamps it to 0.
  const int caret = info->nCaret, count = Count(info);
  const int page = Has(info, kHListSingleItem) ? kSingleItemPage : Page(info);
  switch (key) {
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    case VK_UP: return caret - 1;
    case VK_DOWN: return caret + 1;
    case VK_LEFT:
      if (!IsMultiColumn(info)) return caret - 1;
      // One column is nRows items. A step that would leave the list keeps the caret instead of
      // going to the nearest item: with 12 items in columns of 5, VK_RIGHT at item 8 would reach
      // 13 and stays at 8.
      return caret - info->nRows >= 0 ? caret - info->nRows : caret;
    case VK_RIGHT:
      if (!IsMultiColumn(info)) return caret + 1;
      return caret + info->nRows < count ? caret + info->nRows : caret;
    case VK_PRIOR: return caret - page;
    case VK_NEXT: return caret + page;
    default: return -2;
  }
}

// During a drag, tells the visible items whose drag state differs between the range anchor …
// old caret and the range anchor … new caret to repaint; those losing the highlight erase.
void RepaintDragChange(HListInfo* info, int oldCaret, int newCaret) {
  // In a drag the range from anchor to caret shows the drag's state, while items outside it show
  // their stored selection. With anchor 3, a caret moving from 6 to 4 and a selecting drag, items
  // 5 and 6 fall back to their stored state; if unselected there, they are repainted with erasing.
  const int a = info->nAnchor;
  const int low = std::max(std::min({a, oldCaret, newCaret}), info->nTop);
  const int high = std::min(std::max({a, oldCaret, newCaret}), info->nTop + info->nRows * info->nCols - 1);
  const bool drag = (info->flags & kHListDragSelects) != 0;
  auto inRange = [a](int i, int c) { return i >= std::min(a, c) && i <= std::max(a, c); };
  for (int i = low; i <= high; ++i) {
    const bool before = inRange(i, oldCaret) ? drag : HLInSelList(info, i) != FALSE;
    const bool after = inRange(i, newCaret) ? drag : HLInSelList(info, i) != FALSE;
    if (before != after) HLInvalidateItem(info, i, !after);
  }
}

void OnLButtonDown(HListInfo* info, LPARAM lParam) {
  const bool shift = KeyHeld(VK_SHIFT);
  // Must be set before HLClickItem, because that function and HLSetCaret then hold back the stored
  // range selection and the notification until the button is released.
  info->flags |= kHListButtonDown;
  SetFlag(info, kHListShiftDown, shift);
  info->flags &= static_cast<WORD>(~kHCtlCancel);
  // Remembered so that OnLButtonUp can tell whether the click changed the caret at all.
  info->nDownCaret = info->nCaret;
  // The casts keep the sign, as client coordinates can be negative.
  const int index = HLHitTest(info, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
  HLClickItem(info, index, shift, KeyHeld(VK_CONTROL));
  UpdateWindow(info->window);
  // With the capture, moves and the release arrive here even when the mouse has left the window.
  SetCapture(info->window);
  if (!Has(info, kHListSingleItem)) HDragLoop(info, IsMultiColumn(info));
}

void OnMouseMove(HListInfo* info, LPARAM lParam) {
  if (!ButtonHeld(info) || Has(info, kHListSingleItem)) return;
  // HLHitTest yields an item for points outside the window too, so dragging over the edge extends
  // the range and scrolls the list.
  HLExtendTo(info, HLHitTest(info, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
}

// Ends a drag. In an extended-selection list the range, so far shown but not stored, is now
// written to the selection, as selected or deselected according to kHListDragSelects. The
// notification follows if the caret differs from where it was at the press.
void OnLButtonUp(HListInfo* info) {
  if (!ButtonHeld(info)) return;
  if (IsExtended(info))
    HLSelectRange(info, info->nAnchor, info->nCaret, (info->flags & kHListDragSelects) ? kHListSelect : kHListDeselect);
  info->flags &= static_cast<WORD>(~(kHListButtonDown | kHListShiftDown));
  // The capture may have gone to another window in the meantime, and that one must not lose it.
  if (GetCapture() == info->window) ReleaseCapture();
  if (info->nCaret == info->nDownCaret) return;
  HLUpdateBound(info);
  info->flags |= kHCtlByUser;
  HNotify(info, HLN_SELCHANGE);
}

// Turns a scroll bar code into a distance for HLScroll. Thumb tracking is measured from the bar's
// present position; the final thumb position yields 0, because tracking has already moved the list
// there.
int ScrollDelta(HListInfo* info, WPARAM code, int position, int bar, int page) {
  switch (LOWORD(code)) {
    case SB_LINEUP: return -1;
    case SB_LINEDOWN: return 1;
    case SB_PAGEUP: return -page;
    case SB_PAGEDOWN: return page;
    case SB_THUMBTRACK: return position - GetScrollPos(info->window, bar);
    default: return 0;
  }
}

void OnHScroll(HListInfo* info, WPARAM wParam) {
  const int d = ScrollDelta(info, wParam, HIWORD(wParam), SB_HORZ, info->nCols);
  if (d) HLScroll(info, d);
}

void OnVScroll(HListInfo* info, WPARAM wParam) {
  const int d = ScrollDelta(info, wParam, HIWORD(wParam), SB_VERT, Page(info));
  if (!d) return;
  // In a single-item list the visible item is the current one, so scrolling moves the caret and
  // notifies. HLSetCaret limits the upper end.
  if (Has(info, kHListSingleItem))
    HLSetCaret(info, std::max(info->nTop + d, 0), TRUE, FALSE);
  else
    HLScroll(info, d);
}

LRESULT Repaint(HListInfo* info, BOOL erase) {
  InvalidateRect(info->window, nullptr, erase);
  return 1;
}

// The list's own messages; FALSE for a message it does not answer.
BOOL ListMessage(HListInfo* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Answers the list's own messages. Mostly wParam carries an index and lParam a pointer; where a
  // case departs from this, the roles are noted beside it.
  HWND window = info->window;
  auto* pointer = reinterpret_cast<void*>(lParam);
  LRESULT r = 0;
  switch (message) {
    case HLM_GETBKBRUSH: r = reinterpret_cast<LRESULT>(info->hbrBack); break;
    case HLM_SETBKBRUSH:
      // The former brush is returned and not deleted, so its owner can dispose of it. The new one
      // must outlive its use by the list.
      r = reinterpret_cast<LRESULT>(info->hbrBack);
      info->hbrBack = reinterpret_cast<HBRUSH>(wParam);
      if (lParam) Repaint(info, TRUE);
      break;
    case HLM_GETFORMAT: r = HDLGetFormat(&info->dl, static_cast<LPWSTR>(pointer), static_cast<int>(wParam)); break;
    case HLM_SETFORMAT:
      r = HDLSetFormat(&info->dl, static_cast<LPCWSTR>(pointer));
      if (r && wParam) Repaint(info, TRUE);
      break;
    case HLM_GETFOCUSBRUSH: r = reinterpret_cast<LRESULT>(info->hbrFocus); break;
    case HLM_SETFOCUSBRUSH:
      r = reinterpret_cast<LRESULT>(info->hbrFocus);
      info->hbrFocus = reinterpret_cast<HBRUSH>(wParam);
      if (lParam) Repaint(info, TRUE);
      break;
    // A nonzero wParam selects the colour of flagged items, zero that of normal text.
    case HLM_GETTEXTCOLOR: r = wParam ? info->crFlagged : info->crText; break;
    case HLM_SETTEXTCOLOR:
      (wParam ? info->crFlagged : info->crText) = static_cast<COLORREF>(lParam);
      r = Repaint(info, FALSE);
      break;
    case HLM_GETITEMTYPE: r = info->dl.class1; break;
    case HLM_GETITEMSIZE: r = HDLItemSize(&info->dl, IndexArg(wParam)); break;
    case HLM_GETITEMFORMAT: r = info->dl.sub1; break;
    case HLM_GETBOUNDITEM: r = reinterpret_cast<LRESULT>(info->lpBoundItem); break;
    case HLM_BINDITEM: r = HLBindItem(window, pointer, wParam != 0); break;
    case HLM_GETCOUNT: r = Count(info); break;
    case HLM_RESETCONTENT:
      r = HLResetContent(window);
      if (!(info->flags & kHListSuspended)) HLLayout(info);
      break;
    case HLM_DELETEITEM: r = HLDeleteItem(window, IndexArg(wParam)); break;
    case HLM_SETSEL:
    // The roles are swapped here: the index is in lParam and the mode in wParam.
    case HLM_SETSEL2: r = HLSetSel(window, static_cast<SHORT>(LOWORD(lParam)), static_cast<int>(wParam)); break;
    case HLM_GETITEM: r = HLGetItem(window, IndexArg(wParam), pointer); break;
    case HLM_GETITEMDATA: r = HLGetItemData(window, IndexArg(wParam), pointer); break;
    // The buffer must hold kHListTextSize characters, as no size comes with the message. An empty
    // text gives -1, not 0.
    case HLM_GETTEXT: r = pointer ? ItemText(info, IndexArg(wParam), static_cast<LPWSTR>(pointer)) : -1; break;
    case HLM_GETTEXTLEN: {
      WCHAR text[kHListTextSize];
      r = ItemText(info, IndexArg(wParam), text);
      break;
    }
    case HLM_SETITEMDATA: r = HLSetItemData(window, IndexArg(wParam), pointer); break;
    case HLM_FINDSTRING: r = HLFindText(info, IndexArg(wParam), static_cast<LPCWSTR>(pointer)); break;
    case HLM_SELECTSTRING:
      r = HLFindText(info, IndexArg(wParam), static_cast<LPCWSTR>(pointer));
      // If nothing is found, r is -1 and the list ends up without a current item. No notification
      // is sent.
      HLSetCaret(info, static_cast<int>(r), FALSE, FALSE);
      break;
    case HLM_ADDITEM: r = HLAddItem(window, pointer); break;
    case HLM_INSERTITEM: r = HLInsertItem(window, IndexArg(wParam), pointer); break;
    case HLM_FINDITEM: r = HLFindItem(window, IndexArg(wParam), pointer); break;
    case HLM_SELECTITEM: r = HLSelectItem(window, pointer, static_cast<int>(wParam)); break;
    case HLM_GETCURITEM: r = CurrentValue(info, false, wParam, pointer); break;
    case HLM_GETDATATYPE: r = info->dl.class2; break;
    case HLM_GETBOUNDDATA: r = reinterpret_cast<LRESULT>(info->lpBoundData); break;
    case HLM_BINDDATA: r = HLBindData(window, pointer, wParam != 0); break;
    case HLM_GETDATASIZE: r = HDLDataSize(&info->dl, IndexArg(wParam)); break;
    case HLM_GETDATAFORMAT: r = info->dl.sub2; break;
    case HLM_FINDDATA: r = HLFindData(window, IndexArg(wParam), pointer); break;
    case HLM_SELECTDATA: r = HLSelectData(window, pointer, static_cast<int>(wParam)); break;
    case HLM_GETCURDATA: r = CurrentValue(info, true, wParam, pointer); break;
    case HLM_LAYOUT: r = HLLayout(info); break;
    case HLM_GETCARET: r = info->nCaret; break;
    case HLM_SETCARET:
      if (lParam) {
        // Must run before HLSetCaret, while nCaret still names the old item.
        HLInvalidateItem(info, info->nCaret, TRUE);
        HLInvalidateItem(info, IndexArg(wParam), TRUE);
      }
      HLSetCaret(info, IndexArg(wParam), FALSE, FALSE);
      r = 1;
      break;
    case HLM_GETSEL: r = HLGetSel(window, IndexArg(wParam)); break;
    case HLM_GETSELCOUNT:
      // A single-selection list has no stored set to count; its caret decides between 1 and 0.
      r = IsSingleSel(info) ? (info->nCaret >= 0 ? 1 : 0) : (info->lpSel ? info->lpSel->count : 0);
      break;
    case HLM_SELECTRANGE: r = SelectRangeMessage(info, wParam, lParam); break;
    case HLM_GETSELITEMS: r = SelectedIndexes(info, wParam, static_cast<int*>(pointer)); break;
    case HLM_SETCOLUMNWIDTH:
      if (!IsMultiColumn(info)) break;
      // A positive width is fixed, which stops HLLayout from measuring the items from then on.
      // Zero or less just lays the list out again with the present setting.
      if (static_cast<int>(wParam) > 0) {
        info->nColWidth = static_cast<int>(wParam);
        info->flags |= kHListFixedWidth;
      }
      r = HLLayout(info);
      break;
    case HLM_GETVISIBLEWIDTH: r = info->nColWidth * info->nCols; break;
    case HLM_GETITEMRECT: r = HLItemRect(info, IndexArg(wParam), static_cast<RECT*>(pointer)); break;
    case HLM_GETCOLUMNWIDTH:
      r = IsMultiColumn(info) ? info->nColWidth : info->rcClient.right - info->rcClient.left;
      break;
    case HLM_GETTOPINDEX: r = info->nTop; break;
    case HLM_SETTOPINDEX:
      // The distance in items is turned into columns where needed: with nRows 5 and nTop 10, item
      // 17 gives 7 / 5 = 1, and nTop becomes 15. The answer is the top reached, which may differ
      // from the one asked for.
      HLScroll(info, (IndexArg(wParam) - info->nTop) / (IsMultiColumn(info) ? std::max(info->nRows, 1) : 1));
      r = info->nTop;
      break;
    case HLM_SCROLL: r = HLScroll(info, static_cast<int>(wParam)); break;
    case HLM_SETTABSTOPS: r = SetTabStops(info, static_cast<int>(wParam), lParam); break;
    case HLM_SETREDRAW:
      // A zero wParam suspends painting. On resuming, the list is laid out just if lParam asks for
      // it; otherwise the caller must send HLM_LAYOUT to get changes shown.
      SetFlag(info, kHListSuspended, wParam == 0);
      if (wParam && lParam) HLLayout(info);
      r = 1;
      break;
    case HLM_GETFLAGS: r = info->flags; break;
    case HLM_SETFLAGS:
      // Changes the raw bits without a layout or repaint, and returns the complete new flags.
      SetFlag(info, static_cast<WORD>(wParam), lParam != 0);
      r = info->flags;
      break;
    case HLM_GETSTYLEALL: r = static_cast<LRESULT>(info->style); break;
    case kCompatAddItem: r = HLAddItem(window, pointer); break;
    case kCompatItemHeight: r = info->nItemHeight; break;
    default: return FALSE;
  }
  *result = r;
  return TRUE;
}

// The Windows messages of a control; FALSE for one the list leaves to the default handling.
BOOL WindowMessage(HListInfo* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result, BOOL* useDefault) {
  // Messages without a result of their own answer 1.
  LRESULT r = 1;
  switch (message) {
    case WM_SIZE: HLLayout(info); break;
    case WM_SETFOCUS: OnSetFocus(info); break;
    case WM_KILLFOCUS: OnKillFocus(info), r = 0; break;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // The window text of this control is its format: a text starting with '%' sets the list up
      // anew, another is refused with 0. WM_GETTEXT returns the format likewise.
      r = text && text[0] == u'%' ? HLInitList(info, text) : 0;
      if (r) HLLayout(info);
      break;
    }
    case WM_GETTEXT: r = HDLGetFormat(&info->dl, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam)); break;
    case WM_PAINT:
      // The area must be validated even though nothing is drawn, or Windows would go on sending
      // WM_PAINT.
      if (info->flags & kHListSuspended) {
        // Nothing is drawn until the list is resumed, which lays it out and repaints.
        ValidateRect(info->window, nullptr);
        r = 0;
      } else {
        OnPaint(info);
      }
      break;
    case WM_ERASEBKGND: HLEraseBk(info, reinterpret_cast<HDC>(wParam), nullptr); break;
    // Arrows and characters are claimed from the dialog; Tab reaches HLOnKeyDown in a dialog just
    // with kHListWantAllKeys.
    case WM_GETDLGCODE: r = Has(info, kHListWantAllKeys) ? DLGC_WANTALLKEYS : DLGC_WANTARROWS | DLGC_WANTCHARS; break;
    case WM_HSCROLL: OnHScroll(info, wParam); break;
    case WM_VSCROLL: OnVScroll(info, wParam); break;
    case WM_MOUSEMOVE: OnMouseMove(info, lParam), r = 0; break;
    case WM_LBUTTONDOWN: OnLButtonDown(info, lParam), r = 0; break;
    case WM_LBUTTONDBLCLK: HNotify(info, HLN_DBLCLK); break;
    // Handled, then the default handling follows.
    case WM_CANCELMODE: info->flags |= kHCtlCancel, *useDefault = TRUE; break;
    case WM_SETCURSOR: SetCursor(LoadCursor(nullptr, IDC_ARROW)), *useDefault = TRUE; break;
    case WM_SETFONT: info->flags |= kHListFontSet, *useDefault = TRUE; break;
    case WM_KEYDOWN: HLOnKeyDown(info, wParam), *useDefault = TRUE; break;
    case WM_CHAR: OnChar(info, wParam), *useDefault = TRUE; break;
    case WM_LBUTTONUP: OnLButtonUp(info), *useDefault = TRUE; break;
    case HLM_FILLSAMPLE: FillSample(info), *useDefault = TRUE; break;
    default: return FALSE;
  }
  *result = r;
  return TRUE;
}

}  // namespace

ATOM HListRegister() {
  return HRegisterClass(0x400B, HListWndProc, 0, 4, HLibInstance(), nullptr, nullptr, nullptr, nullptr, kClassName);
}

void HListUnregister() { UnregisterClass(kClassName, HLibInstance()); }

LRESULT CALLBACK HListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, HListMsgHandler, 0);
}

// Creates the list's info at WM_CREATE, attaches it to the window and lays it out; frees and
// detaches it at WM_DESTROY. In between the window messages are tried first, then the list's own,
// and what neither answers goes to the default handling.
LRESULT HListMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* header) {
  if (message == WM_CREATE) {
    if (HListInfo* info = HLCreate(window, reinterpret_cast<CREATESTRUCT*>(lParam))) {
      SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(info));
      HLLayout(info);
    }
    *useDefault = TRUE;
    return 0;
  }
  // HListInfo builds on HCtlHeader, so the header kept for the window is the list's info itself.
  auto* info = static_cast<HListInfo*>(header);
  if (message == WM_DESTROY) {
    HLFreeInfo(info);
    SendMessage(window, HCM_SETINFO, 0, 0);
    *useDefault = TRUE;
    return 0;
  }
  if (message >= kCompatFirst && message <= kCompatLast) {
    // Old numbers are rewritten before the dispatch, so the two that are answered share the switch
    // in ListMessage; others in the range go straight to the default handling.
    message = kCompatBase + (message - kCompatFirst);
    if (message != kCompatAddItem && message != kCompatItemHeight) {
      *useDefault = TRUE;
      return 0;
    }
  }
  LRESULT result = 0;
  if (WindowMessage(info, message, wParam, lParam, &result, useDefault)) return result;
  if (ListMessage(info, message, wParam, lParam, &result)) return result;
  *useDefault = TRUE;
  return 0;
}

void HLOnKeyDown(HListInfo* info, WPARAM key) {
  const bool shift = KeyHeld(VK_SHIFT);
  const int target = KeyTarget(info, key);
  if (target != -2) {
    // An empty list gives index 0 here; HLSetCaret then reduces it to -1.
    const int index = std::clamp(target, 0, std::max(Count(info) - 1, 0));
    if (Has(info, kHListMultiSel))
      HLExtendTo(info, index);
    else
      HLClickItem(info, index, shift, FALSE);
    return;
  }
  switch (key) {
    case VK_SPACE: HLClickItem(info, info->nCaret, shift, FALSE); break;
    case VK_TAB:
      // With wParam 1 the parent dialog moves to the previous control, with 0 to the next. The
      // focus is moved first, then the owner is told.
      SendMessage(GetParent(info->window), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
      HNotify(info, shift ? HLN_BACKTAB : HLN_TAB);
      break;
    case VK_RETURN: HNotify(info, HLN_RETURN); break;
    case VK_ESCAPE: HNotify(info, HLN_ESCAPE); break;
    case VK_F1: HNotify(info, HLN_HELP); break;
    default: break;
  }
}

// Applies a click or key to the selection according to the list's mode, then moves the caret. A
// list with neither multiple nor extended selection goes straight to HLSetCaret, which moves a
// single selection along with the caret.
void HLClickItem(HListInfo* info, int index, BOOL shift, BOOL control) {
  const bool extended = IsExtended(info);
  if (Has(info, kHListMultiSel)) {
    HLSelectIndex(info, index, kHListToggle);
  } else if (extended && !control) {
    HLSetSelItems(info->window, kHListDeselect, kHListSelected, 0, nullptr);
    // From the keyboard the new selection is stored at once. With the button held the items are
    // just marked for repainting, as OnLButtonUp stores the range when the drag ends.
    if (!ButtonHeld(info)) {
      if (!shift) {
        HLSelectIndex(info, index, kHListSelect);
      } else {
        // Drops repaints still pending for the range before HLSelectRange runs.
        HLValidateRange(info, info->nAnchor, index);
        HLSelectRange(info, info->nAnchor, index, kHListSelect);
      }
    } else {
      if (!shift)
        HLInvalidateItem(info, index, FALSE);
      else
        HLInvalidateRange(info, info->nAnchor, index, FALSE);
      info->flags |= kHListDragSelects;
    }
  } else if (extended) {
    if (!shift) {
      HLSelectIndex(info, index, kHListToggle);
      // The clicked item's new state decides what the drag does: control-clicking a selected item
      // 5 deselects it, and dragging on to 8 deselects 5 to 8 on release.
      SetFlag(info, kHListDragSelects, HLInSelList(info, index) != FALSE);
    } else {
      HLExtendTo(info, index);
    }
  }
  // The caret comes last, since the branches above still need the old anchor and caret. With shift
  // in an extended list the anchor stays, so a further shift-click starts from the same item.
  HLSetCaret(info, index, TRUE, extended && shift);
}

void HLExtendTo(HListInfo* info, int index) {
  // A drag below the end keeps hitting the last item, so the caret no longer changes. Scrolling by
  // one brings that item fully into view if it is cut off; HLScroll stops at the maximum.
  if (index == info->nCaret && index == Count(info) - 1 && ButtonHeld(info)) {
    HLScroll(info, 1);
    return;
  }
  const bool drag = ButtonHeld(info) && IsExtended(info);
  // Must run before HLSetCaret, which replaces the old caret this comparison needs.
  if (drag && index != info->nCaret) RepaintDragChange(info, info->nCaret, index);
  HLSetCaret(info, index, TRUE, drag);
}

// Looks at each item once, beginning with start and wrapping past the end, and returns the first
// whose text begins with the given one, or -1. A negative start counts as 0; with 10 items, a
// start of 10 wraps to 0, which is what OnChar passes when the caret is on the last item.
int HLFindText(HListInfo* info, int start, LPCWSTR text) {
  const int count = HLItemCount(info);
  if (!text || count == 0) return -1;
  start = std::max(start, 0) % count;
  WCHAR buffer[kHListTextSize];
  for (int k = 0; k < count; ++k) {
    const int i = (start + k) % count;
    LPCWSTR item = SearchText(info, i, buffer);
    if (item && HStrPrefixCmp(text, item) == 0) return i;
  }
  return -1;
}
