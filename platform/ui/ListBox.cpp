// The "LISTBOX" class: items, selection, messages and input.
#include "ListBox.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel_threads.h"
#include "platform/wstring.h"

namespace vyn {

namespace {
constexpr DWORD kTypeAheadMs = 1000;  // typed characters within this time make one prefix
bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }
bool ControlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
}  // namespace

ListBox::Mode ListBox::SelMode() const {
  const DWORD style = Style();
  if (style & LBS_NOSEL) return Mode::None;
  if (style & LBS_EXTENDEDSEL) return Mode::Extended;
  if (style & LBS_MULTIPLESEL) return Mode::Multiple;
  return Mode::Single;
}

bool ListBox::HasStrings() const { return !OwnerDrawn() || (Style() & LBS_HASSTRINGS); }

void ListBox::Notify(WORD code) const {
  if (!m_owner && !(Style() & LBS_NOTIFY) && code != LBN_SETFOCUS && code != LBN_KILLFOCUS) return;
  if (HWND owner = Owner())
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Id()), code), reinterpret_cast<LPARAM>(Handle()));
}

// ---- Items ----

int ListBox::Compare(const Item& a, const Item& b) const {
  if (HasStrings()) return lstrcmpi(a.text.c_str(), b.text.c_str());
  COMPAREITEMSTRUCT cis{static_cast<UINT>(m_ctlType), ItemId(), ItemWindow(), static_cast<UINT>(-1), a.data,
                        0, b.data, 0};
  return static_cast<int>(SendMessage(DrawTarget(), WM_COMPAREITEM, ItemId(), reinterpret_cast<LPARAM>(&cis)));
}

int ListBox::Insert(int index, LPARAM value, bool sorted) {
  Item item;
  if (HasStrings()) {
    auto text = reinterpret_cast<LPCTSTR>(value);
    item.text = text ? text : u"";
  } else {
    item.data = static_cast<ULONG_PTR>(value);
  }
  if (sorted) {
    index = 0;
    while (index < Count() && Compare(m_items[static_cast<size_t>(index)], item) <= 0) ++index;
  } else if (index < 0 || index == Count()) {
    index = Count();
  } else if (index > Count()) {
    return LB_ERR;
  }
  m_items.insert(m_items.begin() + index, std::move(item));
  if (m_caret >= index) ++m_caret;
  if (m_anchor >= index) ++m_anchor;
  if (Variable()) Measure(index);
  UpdateScrollBar();
  Redraw();
  return index;
}

int ListBox::Delete(int index) {
  if (!Valid(index)) return LB_ERR;
  const Item gone = m_items[static_cast<size_t>(index)];
  m_items.erase(m_items.begin() + index);
  if (m_caret == index) m_caret = -1;
  else if (m_caret > index) --m_caret;
  if (m_anchor >= index) m_anchor = std::max(-1, m_anchor - 1);
  if (OwnerDrawn()) {
    DELETEITEMSTRUCT dis{static_cast<UINT>(m_ctlType), ItemId(), static_cast<UINT>(index), ItemWindow(), gone.data};
    SendMessage(DrawTarget(), WM_DELETEITEM, ItemId(), reinterpret_cast<LPARAM>(&dis));
  }
  SetTop(m_top);
  UpdateScrollBar();
  Redraw();
  return Count();
}

void ListBox::Reset() {
  while (!m_items.empty()) Delete(Count() - 1);
  m_caret = m_anchor = -1;
  m_top = 0;
  UpdateScrollBar();
  Redraw();
}

int ListBox::Find(int start, LPARAM value, bool exact) const {
  const int n = Count();
  if (n == 0) return LB_ERR;
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const Item& item = m_items[static_cast<size_t>(i)];
    if (!HasStrings()) {
      if (item.data == static_cast<ULONG_PTR>(value)) return i;
      continue;
    }
    auto text = reinterpret_cast<LPCTSTR>(value);
    if (!text) return LB_ERR;
    const size_t length = std::char_traits<char16_t>::length(text);
    if (exact ? _wcsicmp(item.text.c_str(), text) == 0 : _wcsnicmp(item.text.c_str(), text, length) == 0) return i;
  }
  return LB_ERR;
}

LRESULT ListBox::GetText(int index, LPTSTR buffer) const {
  if (!Valid(index) || !buffer) return LB_ERR;
  const Item& item = m_items[static_cast<size_t>(index)];
  if (!HasStrings()) {
    const DWORD data = static_cast<DWORD>(item.data);
    std::memcpy(buffer, &data, sizeof(data));
    return sizeof(data);
  }
  std::copy(item.text.begin(), item.text.end(), buffer);
  buffer[item.text.size()] = 0;
  return static_cast<LRESULT>(item.text.size());
}

int ListBox::ItemHeight(int index) const {
  if (Variable() && Valid(index) && m_items[static_cast<size_t>(index)].height > 0)
    return m_items[static_cast<size_t>(index)].height;
  return m_itemHeight > 0 ? m_itemHeight : LineHeight();
}

// WM_MEASUREITEM: once for a fixed owner-drawn list (index -1), for each item of a variable one.
void ListBox::Measure(int index) {
  MEASUREITEMSTRUCT mis{static_cast<UINT>(m_ctlType), ItemId(), index < 0 ? 0u : static_cast<UINT>(index),
                        static_cast<UINT>(ClientRect().right), static_cast<UINT>(LineHeight()),
                        Valid(index) ? m_items[static_cast<size_t>(index)].data : 0};
  SendMessage(DrawTarget(), WM_MEASUREITEM, ItemId(), reinterpret_cast<LPARAM>(&mis));
  const int height = std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
  if (Valid(index) && Variable())
    m_items[static_cast<size_t>(index)].height = height;
  else
    m_itemHeight = height;
}

// ---- Selection and scrolling ----

void ListBox::SelectOnly(int index) {
  for (int i = 0; i < Count(); ++i) m_items[static_cast<size_t>(i)].selected = i == index;
  SetCaret(index);
}

void ListBox::SetCaret(int index, bool scroll) {
  m_caret = Valid(index) ? index : -1;
  if (scroll && m_caret >= 0) EnsureVisible(m_caret);
  Redraw();
}

void ListBox::SelectRange(int from, int to, bool on) {
  if (from > to) std::swap(from, to);
  for (int i = std::max(0, from); i <= std::min(to, Count() - 1); ++i) m_items[static_cast<size_t>(i)].selected = on;
  Redraw();
}

bool ListBox::SetSel(bool on, int index) {
  if (SelMode() == Mode::Single || SelMode() == Mode::None) return false;
  if (index == -1) {
    SelectRange(0, Count() - 1, on);
    return true;
  }
  if (!Valid(index)) return false;
  m_items[static_cast<size_t>(index)].selected = on;
  if (on) m_anchor = index;
  SetCaret(index);
  return true;
}

int ListBox::SelCount() const {
  return static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const Item& i) { return i.selected; }));
}

int ListBox::VisibleCount(int from) const {
  const int height = ClientRect().bottom;
  int used = 0, n = 0;
  for (int i = std::max(0, from); i < Count(); ++i) {
    used += ItemHeight(i);
    if (used > height) break;
    ++n;
  }
  return std::max(1, n);
}

void ListBox::SetTop(int top) {
  // The last page ends with the last item.
  int maxTop = Count() - 1;
  while (maxTop > 0 && VisibleCount(maxTop - 1) >= Count() - (maxTop - 1)) --maxTop;
  top = std::clamp(top, 0, std::max(0, maxTop));
  if (top == m_top) return;
  m_top = top;
  UpdateScrollBar();
  Redraw();
}

void ListBox::EnsureVisible(int index) {
  if (index < m_top) {
    SetTop(index);
    return;
  }
  int top = m_top;
  while (top < index && index >= top + VisibleCount(top)) ++top;
  SetTop(top);
}

void ListBox::UpdateScrollBar() {
  if (!m_wantsScrollBar) return;
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count() - 1),
                static_cast<UINT>(VisibleCount(m_top)), m_top, 0};
  if (Style() & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
}

void ListBox::Choose(int index, bool shift, bool control, bool toggle) {
  if (!Valid(index)) return;
  std::vector<bool> before;
  for (const Item& i : m_items) before.push_back(i.selected);
  switch (SelMode()) {
    case Mode::None:
      SetCaret(index);
      return;
    case Mode::Single:
      SelectOnly(index);
      break;
    case Mode::Multiple:
      if (toggle) m_items[static_cast<size_t>(index)].selected = !m_items[static_cast<size_t>(index)].selected;
      SetCaret(index);
      break;
    case Mode::Extended:
      if (shift) {
        if (!Valid(m_anchor)) m_anchor = index;
        if (!control) SelectRange(0, Count() - 1, false);
        SelectRange(m_anchor, index, true);
      } else if (toggle) {
        m_items[static_cast<size_t>(index)].selected = !m_items[static_cast<size_t>(index)].selected;
        m_anchor = index;
      } else if (!control) {
        SelectRange(0, Count() - 1, false);
        m_items[static_cast<size_t>(index)].selected = true;
        m_anchor = index;
      }
      SetCaret(index);
      break;
  }
  bool changed = false;
  for (int i = 0; i < Count(); ++i) changed |= before[static_cast<size_t>(i)] != m_items[static_cast<size_t>(i)].selected;
  if (changed) Notify(LBN_SELCHANGE);
}

// ---- Input ----

void ListBox::OnKey(UINT vk) {
  if ((Style() & LBS_WANTKEYBOARDINPUT) && DrawTarget()) {
    LRESULT r = SendMessage(DrawTarget(), WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(m_caret)),
                            reinterpret_cast<LPARAM>(ItemWindow()));
    if (r == -2) return;
    if (r >= 0 && Valid(static_cast<int>(r))) m_caret = static_cast<int>(r);
  }
  if (Count() == 0) return;
  const int caret = std::max(0, m_caret);
  const int page = VisibleCount(m_top);
  int target;
  switch (vk) {
    case VK_UP: target = m_caret < 0 ? 0 : caret - 1; break;
    case VK_DOWN: target = m_caret < 0 ? 0 : caret + 1; break;
    case VK_PRIOR: target = caret - (page - 1); break;
    case VK_NEXT: target = caret + (page - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count() - 1; break;
    case VK_SPACE:
      if (SelMode() == Mode::Multiple || (SelMode() == Mode::Extended && ControlDown()))
        Choose(caret, false, false, true);
      else if (SelMode() == Mode::Extended)
        Choose(caret, ShiftDown(), false, false);
      return;
    default:
      return;
  }
  Choose(std::clamp(target, 0, Count() - 1), ShiftDown(), ControlDown(), false);
}

void ListBox::OnChar(char16_t ch) {
  if (ch < 0x20) return;
  if (!HasStrings()) {
    if ((Style() & LBS_WANTKEYBOARDINPUT) && DrawTarget()) {
      LRESULT r = SendMessage(DrawTarget(), WM_CHARTOITEM, MAKEWPARAM(ch, static_cast<WORD>(m_caret)),
                              reinterpret_cast<LPARAM>(ItemWindow()));
      if (r >= 0) Choose(static_cast<int>(r), false, false, false);
    }
    return;
  }
  const DWORD now = GetTickCount();
  if (now - m_typedTime > kTypeAheadMs) m_typed.clear();
  m_typedTime = now;
  m_typed += ch;
  // A new prefix looks from the next item on; a growing one may stay on the current item.
  const int start = m_typed.size() > 1 ? m_caret - 1 : m_caret;
  int found = Find(start, reinterpret_cast<LPARAM>(m_typed.c_str()), false);
  if (found == LB_ERR && m_typed.size() > 1) {
    m_typed = std::u16string(1, ch);
    found = Find(m_caret, reinterpret_cast<LPARAM>(m_typed.c_str()), false);
  }
  if (found != LB_ERR) Choose(found, false, false, false);
}

void ListBox::OnPress(POINT pt, WPARAM keys, bool doubleClick) {
  bool outside = false;
  const int index = ItemAt(pt, &outside);
  if (m_hover) {
    if (outside) Notify(LBN_SELCANCEL);
    return;
  }
  SetFocus(Handle());
  if (outside || !Valid(index)) return;
  const bool shift = (keys & MK_SHIFT) != 0, control = (keys & MK_CONTROL) != 0;
  Choose(index, shift, control, SelMode() == Mode::Multiple || (SelMode() == Mode::Extended && control && !shift));
  if (doubleClick) {
    Notify(LBN_DBLCLK);
    return;
  }
  m_tracking = true;
  SetCapture(Handle());
}

void ListBox::OnDrag(POINT pt) {
  if (Count() == 0) return;
  RECT client = ClientRect();
  int index;
  if (pt.y < 0)
    index = m_top - 1;
  else if (pt.y >= client.bottom)
    index = m_top + VisibleCount(m_top);
  else
    index = ItemAt(pt, nullptr);
  index = std::clamp(index, 0, Count() - 1);
  if (index == m_caret) return;
  switch (SelMode()) {
    case Mode::Single: Choose(index, false, false, false); break;
    case Mode::Extended: Choose(index, true, (GetKeyState(VK_CONTROL) & 0x8000) != 0, false); break;
    default: SetCaret(index); break;
  }
}

LRESULT ListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // A list made by a combo box is told so by its creation parameter.
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      HWND combo = cs ? static_cast<HWND>(cs->lpCreateParams) : nullptr;
      TCHAR cls[16] = {};
      if (combo && IsWindow(combo) && GetClassName(combo, cls, 16) && lstrcmpi(cls, u"COMBOBOX") == 0)
        SetOwner(combo, ODT_COMBOBOX);
      m_wantsScrollBar = (Style() & WS_VSCROLL) != 0;
      if (OwnerDrawn() && !Variable()) Measure(-1);
      // The height is a whole number of items unless the style says not.
      if (!(Style() & LBS_NOINTEGRALHEIGHT) && !Variable()) {
        RECT wr, client = ClientRect();
        GetWindowRect(Handle(), &wr);
        const int extra = client.bottom % ItemHeight(0);
        if (extra && client.bottom > extra)
          SetWindowPos(Handle(), nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      UpdateScrollBar();
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      SetTop(m_top);
      UpdateScrollBar();
      Redraw();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (Valid(m_caret)) InvalidateRect(Handle(), nullptr, FALSE);
      Notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      OnChar(static_cast<char16_t>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnPress(MousePoint(lParam), wParam, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      if (m_hover) {
        bool outside = false;
        int index = ItemAt(MousePoint(lParam), &outside);
        if (!outside && Valid(index) && index != m_caret) SelectOnly(index);
      } else if (m_tracking) {
        OnDrag(MousePoint(lParam));
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_hover) {
        bool outside = false;
        int index = ItemAt(MousePoint(lParam), &outside);
        if (!outside && Valid(index)) {
          SelectOnly(index);
          Notify(LBN_SELCHANGE);
        }
      } else if (m_tracking) {
        m_tracking = false;
        if (GetCapture() == Handle()) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      m_tracking = false;
      return 0;
    case WM_VSCROLL:
      switch (LOWORD(wParam)) {
        case SB_LINEUP: SetTop(m_top - 1); break;
        case SB_LINEDOWN: SetTop(m_top + 1); break;
        case SB_PAGEUP: SetTop(m_top - VisibleCount(m_top)); break;
        case SB_PAGEDOWN: SetTop(m_top + VisibleCount(m_top)); break;
        case SB_TOP: SetTop(0); break;
        case SB_BOTTOM: SetTop(Count()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: SetTop(HIWORD(wParam)); break;
        default: break;
      }
      return 0;
    case WM_MOUSEWHEEL:
      SetTop(m_top - 3 * static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA);
      return 0;
    case LB_ADDSTRING:
      return Insert(-1, lParam, (Style() & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      return Insert(static_cast<int>(static_cast<INT>(wParam)), lParam, false);
    case LB_DELETESTRING:
      return Delete(static_cast<int>(wParam));
    case LB_RESETCONTENT:
      Reset();
      return 0;
    case LB_GETCOUNT:
      return Count();
    case LB_GETTEXT:
      return GetText(static_cast<int>(wParam), reinterpret_cast<LPTSTR>(lParam));
    case LB_GETTEXTLEN: {
      const int i = static_cast<int>(wParam);
      if (!Valid(i)) return LB_ERR;
      return HasStrings() ? static_cast<LRESULT>(m_items[static_cast<size_t>(i)].text.size())
                          : static_cast<LRESULT>(sizeof(DWORD));
    }
    case LB_SETCURSEL: {
      if (SelMode() != Mode::Single) return LB_ERR;
      const int i = static_cast<int>(static_cast<INT>(wParam));
      SelectOnly(Valid(i) ? i : -1);
      return Valid(i) ? i : LB_ERR;
    }
    case LB_GETCURSEL:
      if (SelMode() != Mode::Single) return Valid(m_caret) ? m_caret : LB_ERR;
      for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].selected) return i;
      return LB_ERR;
    case LB_SETSEL:
      return SetSel(wParam != 0, static_cast<int>(static_cast<LONG>(lParam))) ? 0 : LB_ERR;
    case LB_GETSEL: {
      const int i = static_cast<int>(wParam);
      return Valid(i) ? (m_items[static_cast<size_t>(i)].selected ? 1 : 0) : LB_ERR;
    }
    case LB_GETSELCOUNT:
      return SelMode() == Mode::Single ? LB_ERR : SelCount();
    case LB_GETSELITEMS: {
      if (SelMode() == Mode::Single || !lParam) return LB_ERR;
      auto* out = reinterpret_cast<INT*>(lParam);
      int n = 0;
      for (int i = 0; i < Count() && n < static_cast<int>(wParam); ++i)
        if (m_items[static_cast<size_t>(i)].selected) out[n++] = i;
      return n;
    }
    case LB_SELITEMRANGE:
      if (SelMode() == Mode::Single) return LB_ERR;
      SelectRange(LOWORD(lParam), HIWORD(lParam), wParam != 0);
      return 0;
    case LB_SELITEMRANGEEX: {
      if (SelMode() == Mode::Single) return LB_ERR;
      const int first = static_cast<int>(wParam), last = static_cast<int>(lParam);
      SelectRange(first, last, first <= last);
      return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Find(static_cast<int>(static_cast<INT>(wParam)), lParam, message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      const int found = Find(static_cast<int>(static_cast<INT>(wParam)), lParam, false);
      if (found == LB_ERR) return LB_ERR;
      if (SelMode() == Mode::Single)
        SelectOnly(found);
      else
        SetSel(true, found);
      return found;
    }
    case LB_SETITEMDATA: {
      const int i = static_cast<int>(wParam);
      if (!Valid(i)) return LB_ERR;
      m_items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
      return 0;
    }
    case LB_GETITEMDATA: {
      const int i = static_cast<int>(wParam);
      return Valid(i) ? static_cast<LRESULT>(m_items[static_cast<size_t>(i)].data) : LB_ERR;
    }
    case LB_SETTOPINDEX: {
      const int i = static_cast<int>(wParam);
      if (!Valid(i) && !(i == 0 && Count() == 0)) return LB_ERR;
      SetTop(i);
      return 0;
    }
    case LB_GETTOPINDEX:
      return m_top;
    case LB_GETITEMRECT: {
      const int i = static_cast<int>(wParam);
      if (!lParam || (!Valid(i) && !(i == 0 && Count() == 0))) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(i);
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      const int i = ItemAt(pt, &outside);
      return MAKELRESULT(static_cast<WORD>(std::max(i, 0)), outside || !Valid(i) ? 1 : 0);
    }
    case LB_SETITEMHEIGHT: {
      const int height = LOWORD(lParam);
      if (height <= 0 || height > 255) return LB_ERR;
      if (Variable()) {
        const int i = static_cast<int>(wParam);
        if (!Valid(i)) return LB_ERR;
        m_items[static_cast<size_t>(i)].height = height;
      } else {
        m_itemHeight = height;
      }
      UpdateScrollBar();
      Redraw();
      return 0;
    }
    case LB_GETITEMHEIGHT:
      return ItemHeight(static_cast<int>(wParam));
    case LB_SETHORIZONTALEXTENT:
      m_extent = static_cast<int>(wParam);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return m_extent;
    case LB_SETTABSTOPS: {
      const int n = static_cast<int>(wParam);
      auto* stops = reinterpret_cast<const INT*>(lParam);
      if (n > 0 && !stops) return FALSE;
      m_tabStops.assign(stops, stops + std::max(0, n));
      Redraw();
      return TRUE;
    }
    case LB_SETCARETINDEX: {
      const int i = static_cast<int>(wParam);
      if (!Valid(i)) return LB_ERR;
      if (SelMode() == Mode::Single)
        SelectOnly(i);
      else
        SetCaret(i, LOWORD(lParam) == 0);
      return 0;
    }
    case LB_GETCARETINDEX:
      return Valid(m_caret) ? m_caret : 0;
    case LB_SETANCHORINDEX: {
      const int i = static_cast<int>(wParam);
      if (!Valid(i)) return LB_ERR;
      m_anchor = i;
      return 0;
    }
    case LB_GETANCHORINDEX:
      return Valid(m_anchor) ? m_anchor : 0;
    case WM_DESTROY:
      if (OwnerDrawn()) Reset();
      return 0;
    default:
      return StdControl::WindowProc(message, wParam, lParam);
  }
}

}  // namespace vyn
