/*
 * Runs a tab strip control with one or more staggered rows above a page area. HTabsMsgHandler
 * creates and frees the record, and Handle sends per-tab messages through HandleTabMsg to OneTab
 * and deals with the rest itself. LayoutTabs turns titles, font and window width into the rows,
 * perRow, rowHeight and tabWidth that painting, hit testing and GetPageRect share, so it must run
 * after a change to any of these. Selection goes through SelectTab, where the owner can veto it by
 * its answer to a notification.
 */
#include "vynor/XtWinLib/HTabs.h"

#include <algorithm>
#include <string>

#include "platform/format.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

constexpr const char16_t* kClassName = u"HTabs";
// Rows further back are shifted this many pixels to the right per step.
constexpr int kRowShift = 10;
// Set once a selection has gone through. Until then info->current is just a number: that tab is
// not drawn as chosen, and SelectTab still accepts it.
constexpr WORD kSelected = 0x0001;
constexpr COLORREF kOutlineGrey = RGB(127, 127, 127);

HTabEntry* Tab(HTabsInfo* info, int index) {
  return index >= 0 ? static_cast<HTabEntry*>(HAGetPtr(info->tabs, static_cast<DWORD>(index))) : nullptr;
}

// Hidden tabs cannot be selected at all. Disabled ones are closed to the user but open to the
// program.
bool Usable(HTabEntry* tab, bool user) {
  return tab && !(tab->flags & kHTabHidden) && !(user && (tab->flags & kHTabDisabled));
}

void FreeTab(HTabEntry* tab) { HFree(tab->text, "FreeInfo,text (hawin)"); }

// The array holds only pointers to the titles, so these must be freed before it is emptied.
void FreeTabs(HTabsInfo* info) {
  for (int i = 0; i < info->count; ++i) FreeTab(Tab(info, i));
  HAEmpty(info->tabs);
  info->count = 0;
}

// A new tab takes its colours, embossing and alignment from the first tab, but not its disabled,
// hidden or activated state. The title belongs to the caller until the entry is in the array.
HTabEntry NewTab(HTabsInfo* info, LPCWSTR title) {
  HTabEntry tab{};
  tab.text = hstrdup(title);
  if (HTabEntry* first = Tab(info, 0)) {
    tab.flags = first->flags & (kHTabEmbossed | 0x00F0);
    tab.textColour = first->textColour;
    tab.backColour = first->backColour;
    tab.pageColour = first->pageColour;
  } else {
    tab.textColour = RGB(0, 0, 0);
    tab.backColour = tab.pageColour = RGB(0xC0, 0xC0, 0xC0);
  }
  return tab;
}

// Makes a light copy of the font for the tabs that are not selected. The caller deletes it.
HFONT ThinFont(HFONT font) {
  LOGFONT lf{};
  GetObject(font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  lf.lfWeight = 100;
  return CreateFontIndirect(&lf);
}

// No erase is requested, since WM_ERASEBKGND draws nothing here and PaintTabs fills the strip
// itself.
void Repaint(HTabsInfo* info) { InvalidateRect(info->window, nullptr, FALSE); }

void LayoutTabs(HTabsInfo* info) {
  // Stops a layout from starting inside another one.
  if (info->layingOut) return;
  info->layingOut = TRUE;
  HDC dc = GetDC(info->window);
  HGDIOBJ old = SelectObject(dc, info->font ? static_cast<HGDIOBJ>(info->font) : GetStockObject(SYSTEM_FONT));
  int widest = 0, highest = 0;
  info->visibleCount = 0;
  info->lastVisible = -1;
  for (int i = 0; i < info->count; ++i) {
    HTabEntry* tab = Tab(info, i);
    if (tab->flags & kHTabHidden) continue;
    ++info->visibleCount;
    info->lastVisible = i;
    const DWORD extent = HTextExtent(dc, tab->text);
    widest = std::max<int>(widest, LOWORD(extent));
    highest = std::max<int>(highest, HIWORD(extent));
  }
  SelectObject(dc, old);
  ReleaseDC(info->window, dc);
  if (info->visibleCount > 0) {
    info->rowHeight = highest + 6;
    // The widest title sets the width for all tabs, so columns line up and HTabsHitTest can find
    // one by division.
    const int tabWidth = widest + 8;
    RECT r{};
    GetWindowRect(info->window, &r);
    const int width = r.right - r.left;
    int rows = 1, perRow = 1;
    for (;; ++rows) {
      // Tries more rows until the tabs fit, each further row costing 10 pixels of width. With
      // width 300, tabWidth 80 and 7 visible tabs, 3 fit per row; two rows hold 6 and three hold
      // 9, so rows is 3. The lower limit of 1 ends the loop at one tab per row at the latest.
      perRow = std::clamp((width - (rows - 1) * kRowShift) / tabWidth, 1, info->visibleCount);
      if (perRow * rows >= info->visibleCount) break;
    }
    info->rows = rows;
    info->perRow = perRow;
    // Stretches the tabs over the row: in that example 280 / 3 = 93 pixels.
    info->tabWidth = std::max(1, (width - (rows - 1) * kRowShift) / perRow);
  }
  info->layingOut = FALSE;
}

// Turns a tab index into its place among the visible tabs: with tab 1 hidden, index 3 gives 2.
// VisibleTab goes the other way.
int VisibleNumber(HTabsInfo* info, int index) {
  int n = 0;
  for (int i = 0; i < index; ++i)
    if (!(Tab(info, i)->flags & kHTabHidden)) ++n;
  return n;
}

int VisibleTab(HTabsInfo* info, int number) {
  for (int i = 0, n = 0; i < info->count; ++i) {
    if (Tab(info, i)->flags & kHTabHidden) continue;
    if (n++ == number) return i;
  }
  return -1;
}

int SelectTab(HTabsInfo* info, int index, bool user) {
  // Choosing the current tab again does nothing, so the owner gets no repeated notifications.
  if (index < 0 || index >= info->count || (index == info->current && (info->flags & kSelected))) return 0;
  if (!Usable(Tab(info, index), user)) return 0;
  // The owner can refuse to leave the old tab; with nothing selected yet there is none to leave,
  // and the question is skipped.
  if ((info->flags & kSelected) && HNotify(info, HTN_SELCHANGING)) return 0;
  const int previous = info->current;
  // Changed before the notifications, so that an owner who asks for HTM_GETCURSEL while handling
  // them sees the new tab.
  info->current = index;
  bool vetoed = false;
  HTabEntry* tab = Tab(info, index);
  // Sent until the owner accepts it once. A refusal leaves the flag clear, so the next attempt
  // asks again.
  if (!(tab->flags & kHTabActivated)) {
    vetoed = HNotify(info, HTN_ACTIVATED) != 0;
    if (!vetoed) tab->flags |= kHTabActivated;
  }
  if (!IsWindow(info->window)) return 0;
  // A selection made by the program does not send this; its owner hears of HTN_ACTIVATED at most.
  if (!vetoed && user) vetoed = HNotify(info, HTN_SELCHANGE) != 0;
  if (!IsWindow(info->window)) return 0;
  if (!vetoed) {
    info->flags |= kSelected;
    if (user)
      info->flags |= kHCtlByUser;
    else
      info->flags &= static_cast<WORD>(~kHCtlByUser);
  } else {
    // After a veto the old tab returns, and a second HTN_SELCHANGE lets the owner show it again.
    // That answer is ignored.
    info->current = previous;
    HNotify(info, HTN_SELCHANGE);
  }
  // Visible place 7 with 3 tabs per row lies in row 2. PaintTabs uses this to bring the row next
  // to the page.
  if (info->perRow > 0) info->currentRow = VisibleNumber(info, info->current) / info->perRow;
  Repaint(info);
  return vetoed ? 0 : 1;
}

void SelectNextTab(HTabsInfo* info, int index, bool forward) {
  for (int tried = 0; tried < info->count; ++tried) {
    // Wraps in both directions: with 5 tabs, -1 becomes 4 and 5 becomes 0. The loop looks at each
    // tab once, so it ends even when none is usable.
    const int i = ((index % info->count) + info->count) % info->count;
    if (Usable(Tab(info, i), true)) {
      SelectTab(info, i, true);
      return;
    }
    index += forward ? 1 : -1;
  }
}

void SetTabs(HTabsInfo* info, LPCWSTR text) {
  FreeTabs(info);
  LPCWSTR rest = text ? text : u"";
  while (true) {
    HTabEntry tab{};
    // Titles are split at ';', with '\' as escape and '^' as line break: "A;B\;C;D^E" gives three
    // tabs. The copy is needed because hstrnext reuses its buffer.
    tab.text = hstrdup(hstrnext(rest, u';', u'\\', u'^', u'\n', &rest));
    tab.textColour = GetSysColor(COLOR_BTNTEXT);
    tab.backColour = tab.pageColour = GetSysColor(COLOR_BTNFACE);
    if (!HAAppend(info->tabs, &tab)) {
      HFree(tab.text);
      break;
    }
    ++info->count;
    // A trailing ';' adds no empty tab, but empty text still gives one tab with an empty title.
    if (!*rest) break;
  }
  if (info->current >= info->count) info->current = 0;
}

int InsertTab(HTabsInfo* info, int index, LPCWSTR title) {
  // An index outside the range means append.
  if (index < 0 || index > info->count) index = info->count;
  // Names count from 1: a tab inserted at index 2 without a title becomes "Tab3".
  const std::u16string fallback = vyn::Format(u"Tab%d", index + 1);
  HTabEntry tab = NewTab(info, title ? title : fallback.c_str());
  // HAInsert reports success with 0, unlike HAAppend in SetTabs, whose result is tested as true.
  // On failure the title still belongs to this function.
  if (!tab.text || HAInsert(info->tabs, static_cast<DWORD>(index), &tab) != 0) {
    HFree(tab.text);
    return 0;
  }
  ++info->count;
  // While the owner handles HTN_INSERTED, HTM_GETCURSEL answers with this index instead of the
  // current tab.
  info->inserted = index;
  HNotify(info, HTN_INSERTED);
  if (IsWindow(info->window)) info->inserted = -1;
  return 1;
}

int DeleteTab(HTabsInfo* info, int index) {
  HTabEntry* tab = Tab(info, index);
  if (!tab) return 0;
  FreeTab(tab);
  HADelete(info->tabs, static_cast<DWORD>(index));
  --info->count;
  // Keeps current inside the list when the last tab goes, or 0 when the list is empty.
  if (info->current >= info->count) info->current = info->count ? info->count - 1 : 0;
  return 1;
}

// Tabs are removed from the end and added there with default names. The result tells whether the
// wanted count was reached, as adding can fail.
int SetCount(HTabsInfo* info, int count) {
  if (count < 0) return 0;
  while (info->count > count) DeleteTab(info, info->count - 1);
  while (info->count < count)
    if (!InsertTab(info, info->count, nullptr)) break;
  return info->count == count ? 1 : 0;
}

// One per-tab message on one tab; *layout tells whether the tabs must be laid out again.
LRESULT OneTab(HTabsInfo* info, UINT message, int index, LPARAM lParam, bool* layout) {
  HTabEntry* tab = Tab(info, index);
  if (!tab) return 0;
  auto flag = [&](WORD bit, bool on) {
    if (on)
      tab->flags |= bit;
    else
      tab->flags &= static_cast<WORD>(~bit);
  };
  switch (message) {
    case HTM_DELETE: *layout = true; return DeleteTab(info, index);
    case HTM_ISENABLED: return !(tab->flags & kHTabDisabled);
    case HTM_ENABLE: flag(kHTabDisabled, lParam == 0); return 1;
    case HTM_ISVISIBLE: return !(tab->flags & kHTabHidden);
    case HTM_SHOW: flag(kHTabHidden, lParam == 0), *layout = true; return 1;
    case HTM_GETALIGN: return (tab->flags >> 4) & 0x0F;
    // Alignment sits in bits 4 to 7: a value of 2 is stored as 0x0020. PaintTab reads 1 as left, 2
    // as right and others as centre.
    case HTM_SETALIGN: tab->flags = static_cast<WORD>((tab->flags & ~0x00F0) | (lParam & 15) << 4); return 1;
    case HTM_GETBKCOLOR: return tab->backColour;
    case HTM_SETBKCOLOR: tab->backColour = static_cast<COLORREF>(lParam); return 1;
    case HTM_SETTITLE:
      if (!lParam) return 0;
      hstrrepl(&tab->text, reinterpret_cast<LPCWSTR>(lParam));
      *layout = true;
      return 1;
    case HTM_GETTITLELEN: return static_cast<LRESULT>(vyn::WideLength(tab->text));
    // A size of -1 means no limit, so the sender's buffer must hold HTM_GETTITLELEN characters
    // plus a terminator.
    case HTM_GETTITLE: return lParam ? hstrncpy(reinterpret_cast<LPWSTR>(lParam), tab->text, -1) : 0;
    case HTM_GETTEXTCOLOR: return tab->textColour;
    case HTM_SETTEXTCOLOR: tab->textColour = static_cast<COLORREF>(lParam); return 1;
    case HTM_GETPAGECOLOR: return tab->pageColour;
    case HTM_SETPAGECOLOR: tab->pageColour = static_cast<COLORREF>(lParam); return 1;
    case HTM_WASACTIVATED: return (tab->flags & kHTabActivated) ? 1 : 0;
    case HTM_GETEMBOSSED: return (tab->flags & kHTabEmbossed) ? 1 : 0;
    case HTM_SETEMBOSSED: flag(kHTabEmbossed, lParam != 0); return 1;
    case HTM_GETDATA: return static_cast<LRESULT>(tab->userData);
    case HTM_SETDATA: tab->userData = static_cast<DWORD>(lParam); return 1;
    default: return 0;
  }
}

LRESULT HandleTabMsg(HTabsInfo* info, UINT message, WPARAM wParam, LPARAM lParam) {
  bool layout = false;
  LRESULT result = 1;
  const int index = static_cast<int>(wParam);
  if (index == -1) {
    // Index -1 addresses all tabs. Going from the last to the first keeps the remaining indices
    // valid during HTM_DELETE. The single results are dropped and the answer is 1.
    for (int i = info->count - 1; i >= 0; --i) OneTab(info, message, i, lParam, &layout);
  } else {
    result = OneTab(info, message, index, lParam, &layout);
  }
  if (layout) LayoutTabs(info);
  // User data does not show, so these two messages need no repaint.
  if (message != HTM_GETDATA && message != HTM_SETDATA) Repaint(info);
  return result;
}

void PaintTab(HTabsInfo* info, HDC dc, int index, RECT r, HFONT font, HFONT thin) {
  HTabEntry* tab = Tab(info, index);
  const bool selected = index == info->current && (info->flags & kSelected);
  HBRUSH face = CreateSolidBrush(tab->backColour);
  HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  HPEN grey = CreatePen(PS_SOLID, 1, kOutlineGrey);
  HGDIOBJ oldBrush = SelectObject(dc, face);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  // The face leaves the cut top corners in the strip's colour.
  Rectangle(dc, r.left + 1, r.top + 4, r.right, r.bottom + (selected ? 2 : 1));
  Rectangle(dc, r.left + 4, r.top + 1, r.right - 3, r.top + 5);
  // A selected tab gets a second outline inside the first and reaches further down, over the edge
  // of the page.
  for (int line = 0; line < (selected ? 2 : 1); ++line) {
    SelectObject(dc, white);
    MoveToEx(dc, r.left + line, r.bottom + (selected ? 1 : 0), nullptr);
    LineTo(dc, r.left + line, r.top + 4);
    LineTo(dc, r.left + 4, r.top + line);
    LineTo(dc, r.right - 5, r.top + line);
    // LineTo carries on from the current point, so the pen changes at the top right corner: white
    // on the left and top, grey on the right.
    SelectObject(dc, grey);
    LineTo(dc, r.right - 1 - line, r.top + 4);
    LineTo(dc, r.right - 1 - line, r.bottom + (selected ? 1 : 0));
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(face);
  DeleteObject(grey);
  HGDIOBJ oldFont = SelectObject(dc, selected ? static_cast<HGDIOBJ>(font) : static_cast<HGDIOBJ>(thin));
  const int align = (tab->flags >> 4) & 0x0F;
  const UINT format = (align == 1 ? DT_LEFT : align == 2 ? DT_RIGHT : DT_CENTER) | DT_NOPREFIX;
  RECT text = r;
  InflateRect(&text, -4, 0);
  const int height = HIWORD(HTextExtent(dc, tab->text));
  // Centres the text by height: in a 22 pixel row, text 16 high starts 3 pixels down.
  text.top += (r.bottom - r.top - height) / 2;
  text.bottom = text.top + height;
  SetBkMode(dc, TRANSPARENT);
  if (tab->flags & kHTabEmbossed) {
    RECT below = text;
    OffsetRect(&below, 1, 1);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawText(dc, tab->text, -1, &below, format);
  }
  SetTextColor(dc, tab->textColour);
  DrawText(dc, tab->text, -1, &text, format);
  if (selected && GetFocus() == info->window) {
    RECT focus = text;
    InflateRect(&focus, 2, 1);
    DrawFocusRect(dc, &focus);
  }
  SelectObject(dc, oldFont);
}

void PaintTabs(HTabsInfo* info, HDC dc) {
  RECT client{};
  GetClientRect(info->window, &client);
  HBRUSH strip = CreateSolidBrush(info->stripColour);
  RECT top = client;
  top.bottom = top.top + info->rows * info->rowHeight;
  FillRect(dc, &top, strip);
  DeleteObject(strip);
  HFONT font = info->font ? info->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HFONT thin = ThinFont(font);
  // Back rows first, so that each row nearer the page covers the one behind.
  for (int k = info->rows - 1; k >= 0; --k) {
    // Turns the rows so that the current one lies at k = 0, next to the page. With 3 rows and
    // currentRow 2, k = 0, 1, 2 shows rows 2, 0, 1.
    const int row = (k + info->currentRow) % std::max(info->rows, 1);
    for (int column = 0; column < info->perRow; ++column) {
      const int index = VisibleTab(info, row * info->perRow + column);
      // The last row may have fewer tabs than columns.
      if (index < 0) continue;
      const int left = client.left + k * kRowShift + column * info->tabWidth;
      const int y = client.top + (info->rows - 1 - k) * info->rowHeight;
      PaintTab(info, dc, index, RECT{left, y, left + info->tabWidth, y + info->rowHeight}, font, thin);
    }
  }
  DeleteObject(thin);
  RECT page = client;
  page.top += info->rows * info->rowHeight;
  // The page stops short of the right edge by the total shift, which the rearmost row takes up.
  page.right -= (info->rows - 1) * kRowShift;
  HTabEntry* current = (info->flags & kSelected) ? Tab(info, info->current) : nullptr;
  HBRUSH pageBrush = CreateSolidBrush(current ? current->pageColour : GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldBrush = SelectObject(dc, pageBrush);
  HDraw3DFrame(dc, &page, kHFrameRaised, TRUE);
  SelectObject(dc, oldBrush);
  DeleteObject(pageBrush);
}

LRESULT KeyDown(HTabsInfo* info, WPARAM key) {
  const int c = info->current, n = info->count, p = std::max(info->perRow, 1);
  // Without tabs the remainders below would divide by zero.
  if (n == 0) return 0;
  switch (key) {
    case VK_LEFT: SelectNextTab(info, c == 0 ? n - 1 : c - 1, false); return 1;
    case VK_RIGHT: SelectNextTab(info, (c + 1) % n, true); return 1;
    case VK_UP:
      // Up moves to the next row, drawn further from the page, and wraps from the last row to the
      // first in the same column. With 3 per row, tab 1 goes to 4, and tab 7 in the last of 3 rows
      // goes to 1.
      SelectNextTab(info, info->currentRow == info->rows - 1 ? c % p : std::min(c + p, n - 1), true);
      return 1;
    case VK_DOWN:
      // Down from the first row wraps to the last: with 3 rows of 3, tab 1 goes to 7, or to 6 if
      // there are just 7 tabs.
      SelectNextTab(info, info->currentRow == 0 ? std::min((info->rows - 1) * p + c, n - 1) : c - p, false);
      return 1;
    default: return 0;
  }
}

// While Alt is down: the tab whose "&" mnemonic key is down, from the current tab on.
LRESULT Mnemonic(HTabsInfo* info, WPARAM size, LPWSTR out) {
  for (int step = 0; step < info->count; ++step) {
    const int i = (info->current + step) % info->count;
    HTabEntry* tab = Tab(info, i);
    const char16_t* amp = wcschr(tab->text ? tab->text : u"", u'&');
    if (!amp || !amp[1] || (tab->flags & (kHTabDisabled | kHTabHidden))) continue;
    if (GetKeyState(towupper(amp[1])) & 0x8000) {
      // Posted, not sent, so the selection happens after this text query has returned. The 1 marks
      // it as made by the user.
      PostMessage(info->window, HTM_SETCURSEL, static_cast<WPARAM>(i), 1);
      return hstrncpy(out, tab->text, static_cast<int>(size));
    }
  }
  return 0;
}

LRESULT Create(HWND window, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  auto* info = static_cast<HTabsInfo*>(HAlloc(sizeof(HTabsInfo), 0, "HTabsMsgHandler,lpI (hawin)"));
  if (!info) return -1;
  info->tabs = HANew(sizeof(HTabEntry), 0, 0, 0);
  if (!info->tabs) {
    HFree(info);
    return -1;
  }
  const DWORD style = static_cast<DWORD>(cs->style) & ~(WS_BORDER | WS_CLIPCHILDREN);
  SetWindowLong(window, GWL_STYLE, static_cast<LONG>(style));
  info->window = window;
  info->notify = cs->hwndParent;
  info->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(cs->hMenu));
  info->style = style;
  info->stripColour = kHTabsStrip;
  // -1 means that no insertion is being reported. Zeroed memory would not do, as 0 is a real tab
  // index.
  info->inserted = -1;
  // The record is handed over before SetTabs and LayoutTabs fill it from the window text.
  SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(info));
  SetTabs(info, cs->lpszName);
  LayoutTabs(info);
  return 0;
}

LRESULT Handle(HTabsInfo* info, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  // The test needs the per-tab message numbers to lie in one run between these two; one added
  // outside that run must be named here.
  if ((message >= HTM_DELETE && message <= HTM_SETEMBOSSED) || message == HTM_GETDATA || message == HTM_SETDATA)
    return HandleTabMsg(info, message, wParam, lParam);
  switch (message) {
    case WM_SIZE: LayoutTabs(info); return 0;
    case WM_SETTEXT:
      SetTabs(info, reinterpret_cast<LPCWSTR>(lParam));
      LayoutTabs(info);
      Repaint(info);
      return 1;
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return 0;
      // While Alt is down, a request for the text becomes a search for a pressed mnemonic key.
      if (GetKeyState(VK_MENU) & 0x8000) return Mnemonic(info, wParam, out);
      HTabEntry* tab = Tab(info, info->current);
      return hstrncpy(out, tab ? tab->text : u"", static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: {
      HTabEntry* tab = Tab(info, info->current);
      return tab ? static_cast<LRESULT>(vyn::WideLength(tab->text)) : 0;
    }
    case WM_SETFONT: {
      const LRESULT old = reinterpret_cast<LRESULT>(info->font);
      info->font = reinterpret_cast<HFONT>(wParam);
      LayoutTabs(info);
      Repaint(info);
      return old;
    }
    // Without this answer a dialog would use the arrow keys itself, and KeyDown would not see
    // them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: return KeyDown(info, wParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // The casts to SHORT keep negative coordinates negative, so they miss the tabs and do not
      // turn into large positive values.
      const int hit = HTabsHitTest(info, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      if (hit >= 0) SelectTab(info, hit, true);
      if (IsWindow(info->window)) SetFocus(info->window);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Repaint(info); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(info->window, &ps);
      PaintTabs(info, dc);
      EndPaint(info->window, &ps);
      return 1;
    }
    case WM_ERASEBKGND: return 1;
    case HTM_REPAINT: Repaint(info); return 0;
    case HTM_GETCURSEL: return info->inserted >= 0 ? info->inserted : info->current;
    case HTM_SETCURSEL: return SelectTab(info, static_cast<int>(wParam), lParam != 0);
    case HTM_GETCOUNT: return info->count;
    case HTM_SETCOUNT: {
      const LRESULT done = SetCount(info, static_cast<int>(wParam));
      LayoutTabs(info);
      Repaint(info);
      return done;
    }
    case HTM_INSERT: {
      const LRESULT done = InsertTab(info, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam));
      LayoutTabs(info);
      Repaint(info);
      return done;
    }
    case HTM_GETPAGERECT:
      if (lParam) GetPageRect(info, reinterpret_cast<RECT*>(lParam));
      return 0;
    default: *useDefault = TRUE; return 0;
  }
}

}  // namespace

ATOM HTabsRegister() {
  return HRegisterClass(0x4003, HTabsWndProc, 0, 4, HLibInstance(), nullptr, LoadCursor(nullptr, IDC_ARROW), nullptr,
                        nullptr, kClassName);
}

void HTabsUnregister() { UnregisterClass(kClassName, HLibInstance()); }

LRESULT CALLBACK HTabsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, HTabsMsgHandler, 0);
}

LRESULT HTabsMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* header) {
  if (message == WM_CREATE) {
    if (Create(window, lParam) != 0) return -1;
    *useDefault = TRUE;
    return 0;
  }
  auto* info = static_cast<HTabsInfo*>(header);
  // Titles go first, then the array that points to them, then the record that holds the array.
  if (message == WM_DESTROY) {
    FreeTabs(info);
    HAFree(info->tabs);
    HFree(info, "FreeInfo,lpI (hawin)");
    SendMessage(window, HCM_SETINFO, 0, 0);
    *useDefault = TRUE;
    return 0;
  }
  return Handle(info, message, wParam, lParam, useDefault);
}

void GetPageRect(HTabsInfo* info, RECT* rect) {
  GetClientRect(info->window, rect);
  rect->top += info->rows * info->rowHeight;
  rect->right -= (info->rows - 1) * kRowShift;
  // Leaves 3 pixels for the page frame. With 2 rows of 20 and a 300 by 200 client, the page is (3,
  // 43, 287, 197).
  InflateRect(rect, -3, -3);
}

// Reverses the placement in PaintTabs and returns a tab index, or -1 for the page, the empty
// corners and unused places.
int HTabsHitTest(HTabsInfo* info, POINT at) {
  if (!info || info->rows <= 0 || info->rowHeight <= 0 || info->tabWidth <= 0) return -1;
  RECT client{};
  GetClientRect(info->window, &client);
  if (at.y < client.top) return -1;
  // Counts rows up from the page: with 3 rows of 20, y = 45 gives row 0 and y = 60 gives -1, which
  // is already the page.
  const int row = (info->rows - 1) - (at.y - client.top) / info->rowHeight;
  if (row < 0) return -1;
  // Takes off the shift of that row, so what lies left of its first tab turns negative.
  const int x = at.x - client.left - row * kRowShift;
  if (x < 0) return -1;
  const int column = x / info->tabWidth;
  if (column >= info->perRow) return -1;
  return VisibleTab(info, column + ((row + info->currentRow) % info->rows) * info->perRow);
}
