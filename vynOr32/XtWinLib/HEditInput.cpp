// The interactive half of the edit control: characters and keys, caret and selection,
// clipboard, scrolling inside the line, hit tests and painting.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HInput.h"
#include "vynor/XtWinLib/HMem.h"

namespace {

constexpr UINT kLeftFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;  // 0x824
constexpr int kCellTextSize = 257;

bool IsFocused(const HEditInfo* info) { return (info->flags & kHEditFocused) != 0; }
bool IsString(const HEditInfo* info) { return info->cType == u's'; }
bool RightLayout(const HEditInfo* info) { return (info->flags & kHEditRightNow) != 0; }
bool Centred(const HEditInfo* info) { return (info->flags & kHEditCentredNow) != 0; }
int Length(const HEditInfo* info) { return static_cast<int>(vyn::WideLength(info->lpText)); }
int Width(const RECT& r) { return r.right - r.left; }
int Low(const HEditInfo* info) { return std::min(info->nAnchor, info->nCaret); }
int High(const HEditInfo* info) { return std::max(info->nAnchor, info->nCaret); }
bool HasSelection(const HEditInfo* info) { return info->nAnchor != info->nCaret; }
bool CanScroll(const HEditInfo* info) {
  return (GetWindowLong(info->window, GWL_STYLE) & WS_HSCROLL) || (info->style & kHEditNoWidthLimit);
}
bool HasScrollBar(const HEditInfo* info) { return (GetWindowLong(info->window, GWL_STYLE) & WS_HSCROLL) != 0; }

// The text as shown: every character the password character in a password edit.
std::u16string Shown(LPCWSTR text, WCHAR password) {
  std::u16string shown(text ? text : u"");
  if (password) std::fill(shown.begin(), shown.end(), password);
  return shown;
}

std::u16string Shown(const HEditInfo* info) {
  return Shown(info->lpText, (info->style & kHEditPassword) ? info->cPassword : 0);
}

// A screen context with the edit's font, for measuring.
class FontDC {
 public:
  explicit FontDC(const HEditInfo* info) : m_window(info->window), m_dc(GetDC(info->window)) {
    m_old = SelectObject(m_dc, info->font ? static_cast<HGDIOBJ>(info->font) : GetStockObject(SYSTEM_FONT));
  }
  ~FontDC() {
    SelectObject(m_dc, m_old);
    ReleaseDC(m_window, m_dc);
  }
  FontDC(const FontDC&) = delete;
  FontDC& operator=(const FontDC&) = delete;

  int Extent(const std::u16string& text, int from, int to) const {
    if (to <= from) return 0;
    SIZE size{};
    GetTextExtentPoint32(m_dc, text.c_str() + from, to - from, &size);
    return size.cx;
  }
  // The width of [from, to), measured with the following character where there is one, so
  // that the overhang between them counts.
  int Span(const std::u16string& text, int from, int to) const {
    if (to <= from) return 0;
    if (to >= static_cast<int>(text.size())) return Extent(text, from, to);
    return Extent(text, from, to + 1) - Extent(text, to, to + 1);
  }

 private:
  HWND m_window;
  HDC m_dc;
  HGDIOBJ m_old;
};

int CharLoc(const HEditInfo* info, const FontDC& dc, const std::u16string& text, int index) {
  const int n = static_cast<int>(text.size());
  const RECT& r = info->rcFormat;
  if (RightLayout(info)) return r.right - dc.Span(text, index, n) + dc.Span(text, n - info->nScrollPos, n);
  if (Centred(info)) return r.left + (Width(r) - dc.Extent(text, 0, n)) / 2 + dc.Span(text, 0, index);
  return r.left + dc.Span(text, 0, index) - dc.Span(text, 0, info->nScrollPos);
}

// How many characters fit into the formatting rectangle from the scroll position on (from
// the end backwards in right layout).
int FittingChars(const HEditInfo* info) {
  const std::u16string text = Shown(info);
  const FontDC dc(info);
  const int n = static_cast<int>(text.size()), width = Width(info->rcFormat);
  int count = 0;
  if (RightLayout(info)) {
    const int end = n - info->nScrollPos;
    while (count < end && dc.Extent(text, end - count - 1, end) <= width) ++count;
  } else {
    while (info->nScrollPos + count < n && dc.Extent(text, info->nScrollPos, info->nScrollPos + count + 1) <= width)
      ++count;
  }
  return count;
}

bool WholeTextFits(const HEditInfo* info) {
  if (info->nScrollPos != 0) return false;
  const std::u16string text = Shown(info);
  return FontDC(info).Extent(text, 0, static_cast<int>(text.size())) <= Width(info->rcFormat);
}

void InvalidateChars(HEditInfo* info, int from, int to) {
  if (from == to) return;
  RECT r = info->rcFormat;
  const int a = HEGetCharLoc(info, std::min(from, to)), b = HEGetCharLoc(info, std::max(from, to));
  r.left = std::min(a, b);
  r.right = std::max(a, b) + 1;
  InvalidateRect(info->window, &r, TRUE);
}

void InvalidateFrom(HEditInfo* info, int index) {
  RECT r = info->rcFormat;
  r.left = RightLayout(info) ? info->rcFormat.left : HEGetCharLoc(info, index) - 1;
  InvalidateRect(info->window, &r, TRUE);
}

void InvalidateBehindText(HEditInfo* info) {
  RECT r = info->rcFormat;
  r.left = std::min(HEGetCharLoc(info, Length(info)), static_cast<int>(r.right));
  InvalidateRect(info->window, &r, TRUE);
}

// Runs with the notifications switched off and restores their state.
template <typename F>
void Quietly(HEditInfo* info, F f) {
  const WORD quiet = info->flags & kHCtlQuiet;
  info->flags |= kHCtlQuiet;
  f();
  info->flags = static_cast<WORD>((info->flags & ~kHCtlQuiet) | quiet);
}

void SetRedraw(HEditInfo* info, BOOL on) { SendMessage(info->window, WM_SETREDRAW, on, 0); }

// --- Words ---

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

int NextWord(const HEditInfo* info, int i) {
  const int n = Length(info);
  while (i < n && !IsBlank(info->lpText[i])) ++i;
  while (i < n && IsBlank(info->lpText[i])) ++i;
  return i;
}

int PreviousWord(const HEditInfo* info, int i) {
  while (i > 0 && IsBlank(info->lpText[i - 1])) --i;
  while (i > 0 && !IsBlank(info->lpText[i - 1])) --i;
  return i;
}

// --- Deleting ---

// Deletes (or blanks) the character at the caret; the caret steps over it when the rule says
// so and `step` allows.
void DeleteAtCaret(HEditInfo* info, bool step, bool notify) {
  if (notify) HNotify(info, EN_UPDATE);
  int advance = 0;
  if (IsString(info)) {
    const int n = Length(info);
    if (info->nCaret < n)
      std::memmove(info->lpText + info->nCaret, info->lpText + info->nCaret + 1, (n - info->nCaret) * sizeof(WCHAR));
  } else {
    advance = HInputDelete(info->cType, info->cSubType, info->lpText, info->lpFmt, info->nCaret);
  }
  HEScrollLimit(info);
  InvalidateFrom(info, info->nCaret);
  if (step && advance) info->nCaret = info->nAnchor = std::min(info->nCaret + advance, Length(info));
  HEPlaceCaret(info);
  info->flags |= kHEditModified;
  if (notify) HNotify(info, EN_CHANGE);
}

// --- Typing ---

bool GrowString(HEditInfo* info) {
  const int characters = info->nMaxLen + 32;
  const int bytes = (characters + 1) * static_cast<int>(sizeof(WCHAR));
  void* data = HRealloc(info->lpData, static_cast<UINT>(bytes));
  if (!data) return false;
  info->lpData = data;
  info->nDataSize = bytes;
  void* text = HRealloc(info->lpText, static_cast<UINT>(bytes));
  if (!text) return false;
  info->lpText = static_cast<LPWSTR>(text);
  info->nTextSize = bytes;
  info->nMaxLen = characters;
  return true;
}

bool HandleStringChar(HEditInfo* info, WCHAR c) {
  const int n = Length(info);
  const bool overwrite = HGetOverwrite() && !(info->flags & kHEditReplacing) && info->nCaret < n;
  if (!overwrite && n >= info->nMaxLen) {
    if (info->flags & kHEditFixedLength) {
      HNotify(info, EN_MAXTEXT);
      return false;
    }
    if (!GrowString(info)) return false;
  }
  const std::u16string before(info->lpText);
  std::u16string after = before;
  if (overwrite)
    after[info->nCaret] = c;
  else
    after.insert(after.begin() + info->nCaret, c);
  if (!CanScroll(info)) {
    const std::u16string shown = Shown(after.c_str(), (info->style & kHEditPassword) ? info->cPassword : 0);
    if (FontDC(info).Extent(shown, 0, static_cast<int>(shown.size())) >= Width(info->rcFormat)) return false;
  }
  std::memcpy(info->lpText, after.c_str(), (after.size() + 1) * sizeof(WCHAR));
  return true;
}

void AcceptBool(HEditInfo* info) {
  const WORD on = static_cast<WORD>(HBoolParse(info->lpFmt, info->lpText) ? 1 : 0);
  int negative = 0;
  HValueToText(&on, u'b', u'w', info->lpFmt, info->lpText, info->nTextSize / 2, &negative, TRUE);
  if (negative)
    info->flags |= kHEditAltColour;
  else
    info->flags &= static_cast<WORD>(~kHEditAltColour);
  InvalidateRect(info->window, nullptr, TRUE);
  HESetSel(info, 0, 0, 0);
}

void TypeChar(HEditInfo* info, WCHAR c) {
  int advance = 1, changed = 0;
  const bool taken = IsString(info) ? HandleStringChar(info, c)
                                    : HInputChar(info->cType, info->cSubType, info->lpText, info->lpFmt, info->nCaret,
                                                 c, &advance, &changed) == 0;
  if (!taken) {
    MessageBeep(0);
    return;
  }
  HNotify(info, EN_UPDATE);
  if (info->cType == u'b') {
    AcceptBool(info);
  } else {
    HEScrollLimit(info);
    InvalidateFrom(info, info->nCaret);
    const int caret = info->nCaret + advance;
    HESetSel(info, caret, caret, 0);
  }
  info->flags |= kHEditModified;
  HNotify(info, EN_CHANGE);
}

// --- Keys ---

bool KeyHeld(int key) { return GetKeyState(key) < 0; }

void MoveCaret(HEditInfo* info, int position, bool extend) {
  if (extend)
    HESetSel(info, info->nAnchor, position, 1);
  else
    HESetSel(info, position, position, 0);
}

void ShowAgainSelectAll(HEditInfo* info) {
  HEDisplay(info, IsFocused(info));
  HESetSel(info, 0, -1, 0);
}

void KeyDown(HEditInfo* info, UINT key) {
  if (info->flags & kHEditDisplayForm) return;
  const bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
  HWND window = info->window;
  switch (key) {
    case VK_TAB:
      SendMessage(GetParent(window), WM_NEXTDLGCTL, shift, 0);
      if (IsWindow(window)) HNotify(info, shift ? HEN_BACKTAB : HEN_TAB);
      return;
    case VK_RETURN: HNotify(info, HEN_RETURN); return;
    case VK_ESCAPE: HNotify(info, HEN_ESCAPE); return;
    case VK_END: MoveCaret(info, Length(info), shift); return;
    case VK_HOME: MoveCaret(info, 0, shift); return;
    case VK_LEFT:
    case VK_UP: MoveCaret(info, ctrl ? PreviousWord(info, info->nCaret) : std::max(0, info->nCaret - 1), shift); return;
    case VK_RIGHT:
    case VK_DOWN: MoveCaret(info, ctrl ? NextWord(info, info->nCaret) : info->nCaret + 1, shift); return;
    case VK_INSERT:
      if (shift)
        SendMessage(window, WM_PASTE, 0, 0);
      else if (ctrl)
        SendMessage(window, WM_COPY, 0, 0);
      else
        HSetOverwrite(!HGetOverwrite()), HECreateCaret(info);
      return;
    case VK_DELETE:
      if (shift)
        SendMessage(window, WM_CUT, 0, 0);
      else if (!(info->style & kHEditReadOnly))
        HasSelection(info) ? HEDeleteSel(info) : DeleteAtCaret(info, true, true);
      return;
    case VK_F1:
      HNotify(info, HEN_HELP);
      if (IsWindow(window)) HNotify(info, HEN_ESCAPE);
      return;
    case VK_F2:
      HideCaret(window);
      HEParseText(info);
      HEDisplay(info, FALSE);
      return;
    default: break;
  }
  if (!ctrl) return;
  switch (key) {
    case 'X': SendMessage(window, WM_CUT, 0, 0); break;
    case 'C':
      info->flags |= kHEditSwallowChar;
      SendMessage(window, WM_COPY, 0, 0);
      break;
    case 'V': SendMessage(window, WM_PASTE, 0, 0); break;
    case 'Z': ShowAgainSelectAll(info); break;
    default: break;
  }
}

void KeyUp(HEditInfo* info, UINT key) {
  if (key != VK_F2 || !(info->flags & kHEditDisplayForm)) return;
  ShowCaret(info->window);
  if (IsFocused(info)) HEDisplay(info, TRUE);
  HESetSel(info, info->nAnchor, info->nCaret, 0);
}

// --- Mouse ---

int ClosestAt(HEditInfo* info, LPARAM lParam) { return HEGetClosestChar(info, static_cast<SHORT>(LOWORD(lParam))); }

void ButtonDown(HEditInfo* info, WPARAM keys, LPARAM lParam) {
  if (!IsFocused(info)) {
    SetFocus(info->window);
    SetCursor(HIBeamCursor());
    return;
  }
  MoveCaret(info, ClosestAt(info, lParam), (keys & MK_SHIFT) != 0);
  SetCapture(info->window);
}

void DoubleClick(HEditInfo* info, WPARAM keys, LPARAM lParam) {
  ButtonDown(info, keys, lParam);
  const int at = ClosestAt(info, lParam);
  HESetSel(info, PreviousWord(info, std::min(at + 1, Length(info))), NextWord(info, at), 0);
  HNotify(info, HEN_DBLCLK);
}

void HScroll(HEditInfo* info, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: HEScroll(info, -1); break;
    case SB_LINERIGHT: HEScroll(info, 1); break;
    case SB_PAGELEFT: HEScroll(info, -std::max(1, info->nVisibleChars - 1)); break;
    case SB_PAGERIGHT: HEScroll(info, std::max(1, info->nVisibleChars - 1)); break;
    case SB_THUMBTRACK:
      info->flags |= kHEditThumbDrag;
      HEScroll(info, static_cast<SHORT>(HIWORD(wParam)) - GetScrollPos(info->window, SB_HORZ));
      break;
    default:
      info->flags &= static_cast<WORD>(~kHEditThumbDrag);
      SetScrollPos(info->window, SB_HORZ, GetScrollPos(info->window, SB_HORZ), TRUE);
      break;
  }
  HEPlaceCaret(info);
}

// --- Clipboard ---

LRESULT Copy(HEditInfo* info) {
  if (info->style & kHEditPassword) {
    MessageBeep(0);
    return 0;
  }
  if (!HasSelection(info)) return 1;
  const int n = High(info) - Low(info);
  if (!OpenClipboard(info->window)) return 1;
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, (n + 1) * sizeof(WCHAR));
  if (block) {
    std::memcpy(LocalLock(block), info->lpText + Low(info), n * sizeof(WCHAR));
    LocalUnlock(block);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
  }
  CloseClipboard();
  return 1;
}

LRESULT Cut(HEditInfo* info) {
  if (info->style & (kHEditPassword | kHEditReadOnly)) {
    MessageBeep(0);
    return 0;
  }
  if (!HasSelection(info)) return 1;
  Copy(info);
  HEDeleteSel(info);
  return 1;
}

LRESULT Paste(HEditInfo* info) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(info->window)) return 1;
  std::u16string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<LPCWSTR>(GlobalLock(data))) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  HEReplaceSel(info, text.c_str());
  return 1;
}

// --- Painting ---

HBRUSH BackgroundBrush(HEditInfo* info, HDC dc) {
  HBRUSH brush =
      IsFocused(info) && (info->style & kHEditFocusColour) && info->hFocusBrush ? info->hFocusBrush : info->hBrush;
  if (!brush) brush = HGetCtlBrush(info, 1, dc);
  return brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

void DrawShownText(HEditInfo* info, HDC dc) {
  const std::u16string text = Shown(info);
  const int n = static_cast<int>(text.size());
  const int first = RightLayout(info) || Centred(info) ? 0 : std::min(info->nScrollPos, n);
  const int last = RightLayout(info) ? std::max(0, n - info->nScrollPos) : n;
  ExtTextOut(dc, HEGetCharLoc(info, first), info->rcFormat.top, ETO_CLIPPED, &info->rcFormat, text.c_str() + first,
             static_cast<UINT>(last - first), nullptr);
}

void DrawNormal(HEditInfo* info, HDC dc) {
  SetTextColor(dc, (info->flags & kHEditAltColour) ? info->crAltText : info->crText);
  SetBkMode(dc, TRANSPARENT);
  DrawShownText(info, dc);
}

void DrawSelection(HEditInfo* info, HDC dc, const RECT& clip) {
  const int n = Length(info);
  RECT selection = info->rcFormat;
  selection.left = HEGetCharLoc(info, std::min(Low(info), n));
  selection.right = HEGetCharLoc(info, std::min(High(info), n));
  if (!IntersectRect(&selection, &selection, &clip)) return;
  FillRect(dc, &selection, GetSysColorBrush(COLOR_HIGHLIGHT));
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, selection.left, selection.top, selection.right, selection.bottom);
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  SetBkMode(dc, TRANSPARENT);
  DrawShownText(info, dc);
  RestoreDC(dc, saved);
}

LRESULT Paint(HEditInfo* info) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(info->window, &ps);
  const HGDIOBJ old = SelectObject(dc, info->font ? static_cast<HGDIOBJ>(info->font) : GetStockObject(SYSTEM_FONT));
  RECT clip{};
  if (!IsFocused(info) && !(info->style & kHEditKeepSelection)) {
    DrawNormal(info, dc);
  } else if (GetClipBox(dc, &clip) != NULLREGION) {
    DrawNormal(info, dc);
    if (HasSelection(info)) DrawSelection(info, dc, clip);
  }
  SelectObject(dc, old);
  EndPaint(info->window, &ps);
  HEScrollLimit(info);
  return 1;
}

}  // namespace

void HESetSel(HEditInfo* info, int anchor, int caret, int mode) {
  if (!info || !info->lpText) return;
  const int n = Length(info);
  auto clamp = [n](int p) { return p < 0 ? n : std::min(p, n); };
  const bool movesCaret = mode == 0 || (mode & 1), movesAnchor = mode == 0 || (mode & 2);
  const int newCaret = movesCaret ? clamp(caret) : info->nCaret;
  const int newAnchor = movesAnchor ? clamp(anchor) : info->nAnchor;
  if (movesCaret && CanScroll(info) && !WholeTextFits(info)) {
    const int margin = Width(info->rcFormat) / 8, x = HEGetCharLoc(info, newCaret);
    const int oldCaret = info->nCaret;
    if (x > info->rcFormat.right - margin)
      HEScroll(info, std::max(0, newCaret - oldCaret + info->nVisibleChars / 3));
    else if (x < info->rcFormat.left + margin)
      HEScroll(info, -std::max(0, oldCaret - newCaret + info->nVisibleChars / 3));
  }
  const int oldAnchor = info->nAnchor, oldCaret = info->nCaret;
  info->nAnchor = newAnchor;
  info->nCaret = newCaret;
  if (IsString(info) && HGetOverwrite())
    HECreateCaret(info);
  else
    HEPlaceCaret(info);
  if (oldAnchor == oldCaret) InvalidateChars(info, oldCaret, std::min(oldCaret + 1, n));
  InvalidateChars(info, std::min(oldAnchor, oldCaret), std::min(newAnchor, newCaret));
  InvalidateChars(info, std::max(oldAnchor, oldCaret), std::max(newAnchor, newCaret));
}

void HECreateCaret(HEditInfo* info) {
  if (!info || !IsFocused(info)) return;
  int width = 0;  // the system's default
  if (HGetOverwrite() && !HasSelection(info) && IsString(info) && info->nCaret < Length(info))
    width = FontDC(info).Extent(Shown(info), info->nCaret, info->nCaret + 1);
  CreateCaret(info->window, nullptr, width, info->nLineHeight);
  HEPlaceCaret(info);
  ShowCaret(info->window);
}

void HEPlaceCaret(HEditInfo* info) {
  if (!info || !IsFocused(info)) return;
  int x = HEGetCharLoc(info, info->nCaret);
  if (RightLayout(info) || info->nCaret == Length(info)) --x;
  SetCaretPos(x, info->rcFormat.top);
}

int HEGetCharLoc(HEditInfo* info, int index) {
  const std::u16string text = Shown(info);
  return CharLoc(info, FontDC(info), text, std::clamp(index, 0, static_cast<int>(text.size())));
}

int HEGetClosestChar(HEditInfo* info, int x) {
  const std::u16string text = Shown(info);
  const FontDC dc(info);
  const int n = static_cast<int>(text.size());
  const int average = std::max(1, static_cast<int>(LOWORD(HAvgCharSize(info->font))));
  int i = RightLayout(info) ? n - info->nScrollPos - (info->rcFormat.right - x) / average
                            : info->nScrollPos + (x - info->rcFormat.left) / average;
  i = std::clamp(i, 0, n);
  const int error = CharLoc(info, dc, text, i) - x;
  const int step = error < 0 ? 1 : -1;
  if (error == 0) return i;
  // Walks towards x while the error keeps its sign; the nearer of the last two wins.
  int last = error;
  while (i + step >= 0 && i + step <= n) {
    const int next = CharLoc(info, dc, text, i + step) - x;
    if ((next < 0) != (last < 0) || next == 0) return std::abs(next) < std::abs(last) ? i + step : i;
    i += step;
    last = next;
  }
  return i;
}

void HEScrollLimit(HEditInfo* info) {
  if (!info || !info->lpText) return;
  const int n = Length(info), old = info->nScrollLimit;
  int limit = 0;
  if (n > 0 && !Centred(info)) {
    const int hidden = n - FittingChars(info);
    if (hidden <= 0)
      limit = 0;
    else if (hidden >= old - 3 && hidden <= old)
      limit = std::min(old, n);
    else
      limit = std::min(hidden + 3, n);
  }
  info->nScrollLimit = limit;
  if (limit == old || (info->flags & kHEditThumbDrag)) return;
  if (HasScrollBar(info)) {
    int low = 0, high = 0;
    GetScrollRange(info->window, SB_HORZ, &low, &high);
    if (low != 0 || high != limit) SetScrollRange(info->window, SB_HORZ, 0, limit, TRUE);
  }
  if (info->style & kHEditNcFrame) HDrawNcFrame(info->window, IsFocused(info));
}

int HEScroll(HEditInfo* info, int count) {
  if (!info) return 0;
  const bool right = RightLayout(info);
  const int old = info->nScrollPos;
  const int position = std::clamp(old + (right ? -count : count), 0, std::max(0, info->nScrollLimit));
  const int delta = position - old;
  if (delta == 0) return 0;
  const bool towardsEnd = right ? delta < 0 : delta > 0;
  if (towardsEnd) InvalidateBehindText(info);
  if (!CanScroll(info)) {
    info->nScrollPos = position;
    return 0;
  }
  if (HasScrollBar(info))
    SetScrollPos(info->window, SB_HORZ, right ? info->nScrollLimit - position : position,
                 !(info->flags & kHEditThumbDrag));
  if (info->style & kHEditNcFrame) HDrawNcFrame(info->window, IsFocused(info));
  HNotify(info, HEN_SCROLL);
  const std::u16string text = Shown(info);
  const int n = static_cast<int>(text.size());
  const int from = right ? n - std::max(old, position) : std::min(old, position);
  const int to = right ? n - std::min(old, position) : std::max(old, position);
  const int pixels = FontDC(info).Span(text, std::max(0, from), std::max(0, to));
  info->nScrollPos = position;
  ScrollWindowEx(info->window, (delta > 0) == right ? pixels : -pixels, 0, &info->rcFormat, &info->rcFormat, nullptr,
                 nullptr, SW_INVALIDATE | SW_ERASE);
  if (!towardsEnd) InvalidateBehindText(info);
  return right ? -delta : delta;
}

void HEHandleChar(HEditInfo* info, WCHAR c) {
  if ((info->flags & kHEditSwallowChar) || c == 9 || c == 13 || c == 27) {
    info->flags &= static_cast<WORD>(~kHEditSwallowChar);
    return;
  }
  if (info->style & kHEditReadOnly) return;
  if (HasSelection(info)) {
    info->flags |= kHEditReplacing;
    Quietly(info, [info] { HEDeleteSel(info); });
  }
  if (info->style & kHEditUpper)
    c = towupper(c);
  else if (info->style & kHEditLower)
    c = towlower(c);
  if (c == 8) {
    if (info->nCaret > 0) {
      info->nAnchor = --info->nCaret;
      DeleteAtCaret(info, info->cType == u'z', true);
    }
  } else if (c >= 0x20) {
    TypeChar(info, c);
  }
  info->flags &= static_cast<WORD>(~kHEditReplacing);
}

void HEDeleteSel(HEditInfo* info) {
  if (!info || !HasSelection(info)) return;
  const int low = Low(info), count = High(info) - low;
  SetRedraw(info, FALSE);
  Quietly(info, [&] {
    info->nAnchor = info->nCaret = low;
    for (int i = 0; i < count; ++i) DeleteAtCaret(info, true, false);
    if (info->cType != u'z') info->nAnchor = info->nCaret = low;
  });
  HNotify(info, EN_UPDATE);
  SetRedraw(info, TRUE);
  HEScrollLimit(info);
  InvalidateRect(info->window, nullptr, TRUE);
  HEPlaceCaret(info);
  info->flags |= kHEditModified;
  HNotify(info, EN_CHANGE);
}

void HEReplaceSel(HEditInfo* info, LPCWSTR text) {
  if (!info || (info->style & kHEditReadOnly)) return;
  HEDeleteSel(info);
  SetRedraw(info, FALSE);
  for (LPCWSTR p = text; p && *p; ++p) HEHandleChar(info, *p);
  SetRedraw(info, TRUE);
  InvalidateRect(info->window, nullptr, TRUE);
}

BOOL HEInputMsg(HEditInfo* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  switch (message) {
    // Characters, like keys, are ignored while the display form is shown (F2 held).
    case WM_CHAR:
      if (!(info->flags & kHEditDisplayForm)) HEHandleChar(info, static_cast<WCHAR>(wParam));
      break;
    case WM_KEYDOWN: KeyDown(info, static_cast<UINT>(wParam)); break;
    case WM_KEYUP: KeyUp(info, static_cast<UINT>(wParam)); break;
    case WM_SYSKEYDOWN:
      if (wParam != VK_BACK) return FALSE;
      ShowAgainSelectAll(info);
      break;
    case WM_LBUTTONDOWN: ButtonDown(info, wParam, lParam); break;
    case WM_MOUSEMOVE:
      if (GetCapture() == info->window) HESetSel(info, info->nAnchor, ClosestAt(info, lParam), 1);
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == info->window) ReleaseCapture();
      break;
    case WM_LBUTTONDBLCLK: DoubleClick(info, wParam, lParam); break;
    // Scrolls, then goes on to the default processing.
    case WM_HSCROLL: HScroll(info, wParam); return FALSE;
    case WM_COPY: r = Copy(info); break;
    case WM_CUT: r = Cut(info); break;
    case WM_PASTE: r = Paste(info); break;
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(info->window, &client);
      HEEraseBackground(info, reinterpret_cast<HDC>(wParam), client);
      r = 1;
      break;
    }
    case WM_PAINT: r = Paint(info); break;
    default: return FALSE;
  }
  if (result) *result = r;
  return TRUE;
}

void HEEraseBackground(HEditInfo* info, HDC dc, const RECT& rect) { FillRect(dc, &rect, BackgroundBrush(info, dc)); }

void HEpaint(HDC dc, LPCWSTR text, const RECT& rect, int align, WCHAR password) {
  const std::u16string shown = Shown(text, password);
  const int n = static_cast<int>(shown.size()), width = Width(rect);
  RECT r = rect;
  auto fits = [&](int from, int to) {
    SIZE size{};
    GetTextExtentPoint32(dc, shown.c_str() + from, to - from, &size);
    return size.cx <= width;
  };
  if (align == 2) {
    DrawText(dc, shown.c_str(), n, &r, kLeftFlags | DT_CENTER);
  } else if (align == 1) {
    int first = n;
    while (first > 0 && fits(first - 1, n)) --first;
    DrawText(dc, shown.c_str() + first, n - first, &r, kLeftFlags | DT_RIGHT);
  } else {
    int count = 0;
    while (count < n && fits(0, count + 1)) ++count;
    DrawText(dc, shown.c_str(), count, &r, kLeftFlags);
  }
}

int HEditDrawCell(HEditInfo* info, HDC dc, const RECT& rect, const void* value, int align) {
  if (!info || !dc) return 0;
  const WORD oldFlags = info->flags;
  WCHAR text[kCellTextSize] = {};
  int negative = 0;
  if (value) {
    info->flags &= static_cast<WORD>(~kHEditNull);
    HValueToText(value, info->cType, info->cSubType, info->lpFmt, text, kCellTextSize, &negative, FALSE);
  } else {
    info->flags |= kHEditNull;
    wcsncpy(text, info->lpNullText ? info->lpNullText : u"", kCellTextSize - 1);
  }
  RECT cell = rect;
  if (Width(cell) > 35) InflateRect(&cell, -2, -2);
  FillRect(dc, &cell, BackgroundBrush(info, dc));
  SetTextColor(dc, negative ? info->crAltText : info->crText);
  SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ old = SelectObject(dc, info->font ? static_cast<HGDIOBJ>(info->font) : GetStockObject(SYSTEM_FONT));
  const int top = cell.top + (cell.bottom - cell.top - info->nLineHeight) / 2;
  const RECT textRect{cell.left + 3, top, cell.right - 3, top + info->nLineHeight};
  HEpaint(dc, text, textRect, align, (info->style & kHEditPassword) ? info->cPassword : 0);
  SelectObject(dc, old);
  info->flags = oldFlags;
  return 1;
}
