// SysTabControl32: a row of tabs above a display area, one of them selected.
#include <algorithm>
#include <string>
#include <vector>

#include "CommonControls.h"
#include "Control.h"
#include "platform/ui_input.h"

namespace vyn {
namespace {

constexpr int kMargin = 2;        // room the selected tab grows into, and the panel's border
constexpr int kPadding = 6;       // between a tab's text and its sides
constexpr int kScrollButton = 16; // width of each scroll arrow when the tabs do not fit

// The tabs, the selection and the first shown tab are indexes into one list, so inserting,
// deleting and clearing must adjust all three together. Tab positions are not stored: they are
// measured from the text and font whenever painting or hit testing needs them.
class TabControl : public PaintedControl {
 public:
  using PaintedControl::PaintedControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Item {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
  };

  int Count() const { return static_cast<int>(m_items.size()); }
  int ItemHeight() const;
  int ItemWidth(int index) const;
  int StripHeight() const { return ItemHeight() + kMargin; }
  // The tab's rectangle in client coordinates, after the scroll offset.
  RECT ItemRect(int index) const;
  bool Overflows() const;
  RECT ScrollRect(bool right) const;
  int HitTest(POINT p, UINT* flags) const;
  // Selects an item as the user does: TCN_SELCHANGING (which may refuse), then TCN_SELCHANGE.
  void SelectByUser(int index);
  void EnsureVisible(int index);
  LRESULT Insert(int index, const TCITEM* item);
  LRESULT GetItem(int index, TCITEM* item) const;
  LRESULT SetItem(int index, const TCITEM* item);
  void Delete(int index);
  void AdjustRect(bool larger, RECT* r) const;
  void OnKey(UINT vk);
  void Paint() override;
  void PaintTab(HDC dc, int index);

  std::vector<Item> m_items;
  // -1 while no tab is selected.
  int m_sel = -1;
  int m_first = 0;  // the first tab shown when they do not all fit
  // Set by TCM_SETITEMSIZE; a side that is not positive is measured instead. The height applies to
  // any style, the width only with TCS_FIXEDWIDTH.
  SIZE m_fixed{0, 0};
};

int TabControl::ItemHeight() const {
  if (m_fixed.cy > 0) return m_fixed.cy;
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, cc::ControlFont(m_font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  // A font 13 high gives tabs 19 high: 13 + 4 + 2.
  return static_cast<int>(tm.tmHeight) + 2 * kMargin + 2;
}

// The index must be valid, as it is not checked. Text 40 wide gives a tab 52 wide.
int TabControl::ItemWidth(int index) const {
  if ((Style() & TCS_FIXEDWIDTH) && m_fixed.cx > 0) return m_fixed.cx;
  const std::u16string& text = m_items[index].text;
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, cc::ControlFont(m_font));
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  return static_cast<int>(size.cx) + 2 * kPadding;
}

// Adds up widths from the first shown tab; tabs scrolled off to the left get negative positions.
// With m_first 2 and tabs 50 wide, tab 3 starts at 52 and tab 0 at -98.
RECT TabControl::ItemRect(int index) const {
  int x = kMargin;
  for (int i = m_first; i < index; ++i) x += ItemWidth(i);
  for (int i = index; i < m_first; ++i) x -= ItemWidth(i);
  return RECT{x, kMargin, x + ItemWidth(index), kMargin + ItemHeight()};
}

// Counts all tabs whatever the scroll offset, plus a margin at each end: three tabs of 60 need
// 184.
bool TabControl::Overflows() const {
  RECT client;
  GetClientRect(Handle(), &client);
  int width = 2 * kMargin;
  for (int i = 0; i < Count(); ++i) width += ItemWidth(i);
  return width > client.right;
}

RECT TabControl::ScrollRect(bool right) const {
  RECT client;
  GetClientRect(Handle(), &client);
  // The arrows sit side by side at the right edge: in a client 200 wide, left spans 168 to 184 and
  // right 184 to 200.
  const int left = client.right - (right ? 1 : 2) * kScrollButton;
  return RECT{left, kMargin, left + kScrollButton, kMargin + ItemHeight()};
}

int TabControl::HitTest(POINT p, UINT* flags) const {
  if (flags) *flags = TCHT_NOWHERE;
  if (Overflows()) {
    RECT scroll = ScrollRect(false);
    // Widened to cover both arrows. They are tested before the tabs, whose rectangles may run on
    // beneath them.
    scroll.right += kScrollButton;
    if (PtInRect(&scroll, p)) return -1;
  }
  for (int i = m_first; i < Count(); ++i) {
    RECT r = ItemRect(i);
    if (PtInRect(&r, p)) {
      if (flags) *flags = TCHT_ONITEMLABEL;
      return i;
    }
  }
  return -1;
}

void TabControl::SelectByUser(int index) {
  // Lets callers pass the -1 of a missed hit test, and keeps reselecting the current tab from
  // notifying.
  if (index < 0 || index >= Count() || index == m_sel) return;
  NMHDR nm{};
  // A nonzero answer from the parent refuses the change, so nothing may be altered before this.
  if (Notify(nm, TCN_SELCHANGING) != 0) return;
  m_sel = index;
  EnsureVisible(index);
  InvalidateRect(Handle(), nullptr, TRUE);
  // Sent last, so a parent that asks for the selection now gets the new tab.
  NMHDR changed{};
  Notify(changed, TCN_SELCHANGE);
}

// Scrolls as little as needed to show the tab. When all the tabs fit, the offset returns to 0.
void TabControl::EnsureVisible(int index) {
  if (index < 0) return;
  if (index < m_first) m_first = index;
  if (!Overflows()) {
    m_first = 0;
    return;
  }
  // Tabs must end before the left arrow. The scrolling stops at the tab itself, so one wider than
  // the strip still shows its start.
  const int limit = ScrollRect(false).left;
  while (m_first < index && ItemRect(index).right > limit) ++m_first;
}

LRESULT TabControl::Insert(int index, const TCITEM* item) {
  if (!item || index < 0) return -1;
  index = std::min(index, Count());
  Item made;
  // A blank item goes in first and SetItem fills it, so fields the mask leaves out keep their
  // defaults, such as image -1.
  m_items.insert(m_items.begin() + index, made);
  SetItem(index, item);
  // The first tab inserted becomes selected without a notification. Otherwise the selection stays
  // with its tab: inserting at 2 while 2 is selected moves it to 3.
  if (m_sel < 0)
    m_sel = 0;
  else if (index <= m_sel)
    ++m_sel;
  InvalidateRect(Handle(), nullptr, TRUE);
  return index;
}

LRESULT TabControl::GetItem(int index, TCITEM* item) const {
  if (!item || index < 0 || index >= Count()) return FALSE;
  const Item& it = m_items[index];
  if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    // cchTextMax counts the terminator: with 5, a text of 10 characters is cut to 4 and a NUL.
    const size_t n = std::min<size_t>(it.text.size(), static_cast<size_t>(item->cchTextMax - 1));
    std::copy_n(it.text.begin(), n, item->pszText);
    item->pszText[n] = 0;
  }
  if (item->mask & TCIF_IMAGE) item->iImage = it.image;
  if (item->mask & TCIF_PARAM) item->lParam = it.param;
  if (item->mask & TCIF_STATE) item->dwState = it.state & item->dwStateMask;
  return TRUE;
}

LRESULT TabControl::SetItem(int index, const TCITEM* item) {
  if (!item || index < 0 || index >= Count()) return FALSE;
  Item& it = m_items[index];
  if (item->mask & TCIF_TEXT) it.text = item->pszText ? std::u16string(item->pszText) : std::u16string();
  if (item->mask & TCIF_IMAGE) it.image = item->iImage;
  if (item->mask & TCIF_PARAM) it.param = item->lParam;
  // Only bits in dwStateMask change: state 0101 with mask 0011 and new bits 0010 becomes 0110.
  if (item->mask & TCIF_STATE) it.state = (it.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
  InvalidateRect(Handle(), nullptr, TRUE);
  return TRUE;
}

// The caller checks the index. Deleting the selected tab leaves none selected and does not notify
// the parent; deleting an earlier one shifts the selection down.
void TabControl::Delete(int index) {
  m_items.erase(m_items.begin() + index);
  if (index == m_sel)
    m_sel = -1;
  else if (index < m_sel)
    --m_sel;
  // Keeps the first shown tab inside the shortened list, or at 0 when it is empty.
  m_first = std::clamp(m_first, 0, std::max(0, Count() - 1));
  InvalidateRect(Handle(), nullptr, TRUE);
}

// The display area below the tabs, inside the panel's border, and the other way round.
void TabControl::AdjustRect(bool larger, RECT* r) const {
  // With tabs 19 high the top inset is 23, so a window rectangle of 0, 0, 200, 100 gives a display
  // area of 2, 23, 198, 98. The larger direction reverses exactly that.
  const int top = StripHeight() + kMargin;
  const int sign = larger ? -1 : 1;
  r->left += sign * kMargin;
  r->right -= sign * kMargin;
  r->bottom -= sign * kMargin;
  r->top += sign * top;
}

void TabControl::OnKey(UINT vk) {
  NMTCKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(vk);
  // The parent hears of the key even when there are no tabs to move between.
  Notify(nm.hdr, TCN_KEYDOWN);
  if (Count() == 0) return;
  switch (vk) {
    case VK_LEFT:
    case VK_UP:
      // At either end the clamped index equals the selection, so SelectByUser does nothing. With
      // no selection, both directions pick the first tab.
      SelectByUser(std::max(0, m_sel - 1));
      break;
    case VK_RIGHT:
    case VK_DOWN:
      SelectByUser(std::min(Count() - 1, m_sel + 1));
      break;
    case VK_HOME:
      SelectByUser(0);
      break;
    case VK_END:
      SelectByUser(Count() - 1);
      break;
    default:
      break;
  }
}

// Relies on Paint having selected the control's font into dc.
void TabControl::PaintTab(HDC dc, int index) {
  RECT r = ItemRect(index);
  const bool selected = index == m_sel;
  if (selected) {
    // The selected tab grows by the margin on both sides and at the top; the first tab, at 2, then
    // reaches 0.
    InflateRect(&r, kMargin, 0);
    r.top -= kMargin;
    r.bottom += 2;  // over the panel's top edge: the tab is open to its page
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  // No bottom edge is drawn, so the tab joins the panel below.
  DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
  const std::u16string& text = m_items[index].text;
  RECT textRect = r;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(Handle()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (selected && GetFocus() == Handle()) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

void TabControl::Paint() {
  cc::PaintScope paint(Handle());
  HDC dc = paint.Dc();
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT panel = client;
  panel.top = StripHeight();
  DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT | BF_SOFT);
  HGDIOBJ old = SelectObject(dc, cc::ControlFont(m_font));
  const bool overflow = Overflows();
  // Clips tabs that run past the limit, so they do not paint into the arrows' area.
  if (overflow) IntersectClipRect(dc, 0, 0, ScrollRect(false).left, client.bottom);
  for (int i = m_first; i < Count(); ++i)
    if (i != m_sel) PaintTab(dc, i);
  // Skipped when nothing is selected or the selected tab is scrolled off to the left.
  if (m_sel >= m_first) PaintTab(dc, m_sel);  // on top of its neighbours, open to the panel
  if (overflow) {
    // The clipping has to go before the arrows are drawn, since they lie outside it.
    SelectClipRgn(dc, nullptr);
    for (bool right : {false, true}) {
      const RECT r = ScrollRect(right);
      cc::DrawButtonFace(dc, r, false);
      cc::DrawArrow(dc, r, right ? cc::Arrow::Right : cc::Arrow::Left, GetSysColor(COLOR_BTNTEXT));
    }
  }
  SelectObject(dc, old);
}

LRESULT TabControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<int>(wParam);
  switch (message) {
    case TCM_GETITEMCOUNT:
      return Count();
    case TCM_INSERTITEM:
      return Insert(index, reinterpret_cast<const TCITEM*>(lParam));
    case TCM_GETITEM:
      return GetItem(index, reinterpret_cast<TCITEM*>(lParam));
    case TCM_SETITEM:
      return SetItem(index, reinterpret_cast<const TCITEM*>(lParam));
    case TCM_DELETEITEM:
      if (index < 0 || index >= Count()) return FALSE;
      Delete(index);
      return TRUE;
    case TCM_DELETEALLITEMS:
      m_items.clear();
      m_sel = -1;
      m_first = 0;
      InvalidateRect(Handle(), nullptr, TRUE);
      return TRUE;
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
      return m_sel;
    // Unlike TCM_SETCURFOCUS, this selects without notifying the parent and returns the previous
    // index. An index out of range changes nothing, so it cannot clear the selection.
    case TCM_SETCURSEL: {
      if (index < 0 || index >= Count()) return -1;
      const int old = m_sel;
      m_sel = index;
      EnsureVisible(index);
      InvalidateRect(Handle(), nullptr, TRUE);
      return old;
    }
    case TCM_SETCURFOCUS:
      SelectByUser(index);
      return 0;
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || index < 0 || index >= Count()) return FALSE;
      *r = ItemRect(index);
      return TRUE;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      return info ? HitTest(info->pt, &info->flags) : -1;
    }
    case TCM_ADJUSTRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) AdjustRect(wParam != 0, r);
      return 0;
    case TCM_SETITEMSIZE: {
      const LRESULT old = MAKELRESULT(static_cast<WORD>(m_fixed.cx), static_cast<WORD>(m_fixed.cy));
      m_fixed = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      InvalidateRect(Handle(), nullptr, TRUE);
      return old;
    }
    case TCM_GETROWCOUNT:
      // Tabs that do not fit are scrolled, not wrapped onto further rows.
      return 1;
    case WM_LBUTTONDOWN: {
      const POINT p = cc::PointOf(lParam);
      const DWORD style = Style();
      if ((style & TCS_FOCUSONBUTTONDOWN) && !(style & TCS_FOCUSNEVER)) SetFocus(Handle());
      if (Overflows()) {
        for (bool right : {false, true}) {
          RECT r = ScrollRect(right);
          if (PtInRect(&r, p)) {
            // Each click scrolls by one tab and leaves the selection alone, even if that tab goes
            // out of sight. It returns before NM_CLICK is sent.
            m_first = std::clamp(m_first + (right ? 1 : -1), 0, Count() - 1);
            InvalidateRect(Handle(), nullptr, TRUE);
            return 0;
          }
        }
      }
      NMHDR nm{};
      // Sent for clicks beside the tabs too; there the hit test gives -1 and the selection stays.
      Notify(nm, NM_CLICK);
      SelectByUser(HitTest(p, nullptr));
      return 0;
    }
    case WM_KEYDOWN:
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys for its own navigation, so they reach OnKey.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_SIZE:
      // A wider control may now fit every tab, which resets the scroll offset; a narrower one may
      // have to scroll to the selection.
      EnsureVisible(m_sel);
      return 0;
    default:
      return PaintedDefault(message, wParam, lParam);
  }
}

// The redraw styles repaint the whole control on a size change, which WM_SIZE relies on, as it
// does not invalidate anything itself.
const SystemClass kTabClass(WC_TABCONTROL, ControlProc<TabControl>, CS_HREDRAW | CS_VREDRAW);

}  // namespace
}  // namespace vyn
